#pragma once
// Turns a long flat list of names (the plug-in catalogue, for instance) into a tree of
// pop-up menus: names sharing a prefix become sub-menus, and levels too long to read are
// split into groups.

#include <QString>

class QMenu;

class MenuTreeNode {
public:
    MenuTreeNode(const QString &text, int id);
    // Deletes the sibling chain behind this node and all children.
    ~MenuTreeNode();
    MenuTreeNode(const MenuTreeNode &) = delete;
    MenuTreeNode &operator=(const MenuTreeNode &) = delete;

    QString text;
    int id;
    MenuTreeNode *child = nullptr;
    MenuTreeNode *next = nullptr;

    // Appends a sibling at the end of this chain and returns it.
    MenuTreeNode *appendSibling(const QString &text, int id);
    int siblingCount() const; // this node and the ones behind it
    int childCount() const;

    void groupByPrefix(QChar separator);
    void splitLongLevels(int maximum);
    // Fills menu with this chain; items carry their id as QAction data.
    void buildPopup(QMenu *menu) const;
};
