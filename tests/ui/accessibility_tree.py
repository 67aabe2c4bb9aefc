"""Walking the accessibility tree as a screen reader walks it, for the window checks'
readers (status_bar_text.py, list_cells.py)."""


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def find(node, role, name, depth=0):
    if node.get_role() == role and (name is None or node.get_name() == name):
        return node
    if depth > 8:
        return None
    for child in children(node):
        found = find(child, role, name, depth + 1)
        if found is not None:
            return found
    return None
