"""The entries of the file managers' right-click menus, read as the file managers read them.

Nemo reads its actions with GLib's key-file parser, and KIO reads service menus in the
same key-file syntax; both are parsed here with GLib's (the group, the keys, the
localized names for a Korean and for any other desktop), and checked for what the
program promises: "Rename with Tamsor Renamer" ("Tamsor Renamer로 이름 바꾸기" in Korean)
for any files and folders, several at once, each handed to the program as a local path.
desktop-file-validate does not apply to either file: a service menu's Type=Service and a
Nemo action's group are no desktop-entry types it knows, so it is run on the program's
own desktop entry (desktop_entry_validate) and here the keys are checked instead.

    file_manager_menus_check.py <data dir>
"""
import sys

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

ENGLISH = "Rename with Tamsor Renamer"
KOREAN = "Tamsor Renamer로 이름 바꾸기"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def load(path):
    keys = GLib.KeyFile()
    try:
        keys.load_from_file(path, GLib.KeyFileFlags.KEEP_TRANSLATIONS)
    except GLib.Error as error:
        print(f"FAIL: {path}: {error.message}")
        sys.exit(1)
    return keys


def value(keys, group, key, kind="string"):
    try:
        if kind == "list":
            return list(keys.get_string_list(group, key))
        return keys.get_string(group, key)
    except GLib.Error:
        return None


def check_names(keys, group, where):
    # What a Korean desktop shows, and what every other desktop shows.
    check(keys.get_locale_string(group, "Name", "ko_KR.UTF-8") == KOREAN,
          f"{where}: Name in Korean is not '{KOREAN}'")
    for locale in ("C", "en_US.UTF-8", "de_DE.UTF-8"):
        check(keys.get_locale_string(group, "Name", locale) == ENGLISH,
              f"{where}: Name for {locale} is not '{ENGLISH}'")


def check_exec(exec_line, entry_exec, where):
    # Several items at once, as local paths, to the program the desktop entry runs.
    ok, argv = GLib.shell_parse_argv(exec_line or "")
    check(ok and argv == ["tamsor-renamer", "%F"], f"{where}: Exec is '{exec_line}'")
    check(exec_line == entry_exec, f"{where}: Exec differs from the desktop entry's")


def main():
    data = sys.argv[1]
    entry = load(f"{data}/tamsor-renamer.desktop")
    app = "Desktop Entry"
    # Never a handler: no MIME type at all in the program's own entry.
    check(value(entry, app, "MimeType") is None, "the desktop entry still names MIME types")
    entry_exec = value(entry, app, "Exec")
    entry_icon = value(entry, app, "Icon")

    menu = load(f"{data}/tamsor-renamer-servicemenu.desktop")
    check(value(menu, app, "Type") == "Service", "service menu: Type is not Service")
    types = value(menu, app, "MimeType", "list") or []
    check("all/allfiles" in types and "inode/directory" in types,
          f"service menu: MimeType {types} is not every file and every folder")
    check(value(menu, app, "X-KDE-Protocols") == "file", "service menu: not for local items only")
    actions = value(menu, app, "Actions", "list") or []
    check(len(actions) == 1, f"service menu: actions {actions}, not one")
    for action in actions:
        group = f"Desktop Action {action}"
        check(menu.has_group(group), f"service menu: no group [{group}]")
        if menu.has_group(group):
            check_names(menu, group, "service menu")
            check_exec(value(menu, group, "Exec"), entry_exec, "service menu")
            check(value(menu, group, "Icon") == entry_icon, "service menu: another icon")

    nemo = load(f"{data}/tamsor-renamer.nemo_action")
    group = "Nemo Action"
    check(nemo.get_groups()[0] == [group], f"Nemo action: groups {nemo.get_groups()[0]}")
    active = value(nemo, group, "Active")
    check(active is None or active == "true", "Nemo action: not active")
    check_names(nemo, group, "Nemo action")
    check_exec(value(nemo, group, "Exec"), entry_exec, "Nemo action")
    check(value(nemo, group, "Quote") == "double", "Nemo action: paths not quoted whole")
    check((value(nemo, group, "Selection") or "").lower() == "notnone",
          "Nemo action: not for any number of selected items")
    check(value(nemo, group, "Extensions", "list") == ["any"],
          "Nemo action: not for every file and folder")
    check(value(nemo, group, "UriScheme") == "file", "Nemo action: not for local items only")
    check(value(nemo, group, "Icon-Name") == entry_icon, "Nemo action: another icon")
    check("tamsor-renamer" in (value(nemo, group, "Dependencies", "list") or []),
          "Nemo action: shown without the program")

    if failures:
        print(f"{len(failures)} failure(s)")
        sys.exit(1)
    print("service menu and Nemo action checked")


if __name__ == "__main__":
    main()
