"""Prints the text of the status bar of a running program as screen readers find it.

Walks the accessibility tree on the session's AT-SPI bus, as a screen reader does: the
application named <application>, its window, the status bar named <status bar name>,
and in it the label with a text. Prints nothing when there is none yet.

    status_bar_text.py <application> <status bar name>
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibility_tree import children, find  # noqa: E402


def main():
    application, bar_name = sys.argv[1], sys.argv[2]
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() != application:
            continue
        bar = find(app, Atspi.Role.STATUS_BAR, bar_name)
        if bar is None:
            continue
        for child in children(bar):
            if child.get_role() == Atspi.Role.LABEL and child.get_name():
                print(child.get_name())
                return


if __name__ == "__main__":
    main()
