"""Prints one column of the file list of a running program, as screen readers find it.

Walks the accessibility tree on the session's AT-SPI bus, as a screen reader does: the
application named <application>, the table named <list name> in its window, and in it
the cell of every row in column <column> (0: the current name, 1: the new name), one
line each. Prints nothing when there is no such table yet.

    list_cells.py <application> <list name> <column>
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibility_tree import children, find  # noqa: E402


def main():
    application, list_name, column = sys.argv[1], sys.argv[2], int(sys.argv[3])
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() != application:
            continue
        table = find(app, Atspi.Role.TABLE, list_name)
        if table is None:
            continue
        cells = table.get_table_iface() if hasattr(table, "get_table_iface") else table.get_table()
        for row in range(cells.get_n_rows()):
            cell = cells.get_accessible_at(row, column)
            print(cell.get_name() if cell is not None else "")
        return


if __name__ == "__main__":
    main()
