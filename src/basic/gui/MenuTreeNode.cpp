#include "basic/gui/MenuTreeNode.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cmath>

MenuTreeNode::MenuTreeNode(const QString &text, int id) : text(text), id(id) {}

MenuTreeNode::~MenuTreeNode()
{
    delete child;
    // Iterative, so a chain of a few thousand plug-ins cannot exhaust the stack.
    MenuTreeNode *n = next;
    while (n) {
        MenuTreeNode *following = n->next;
        n->next = nullptr;
        delete n;
        n = following;
    }
}

MenuTreeNode *MenuTreeNode::appendSibling(const QString &t, int i)
{
    MenuTreeNode *last = this;
    while (last->next)
        last = last->next;
    last->next = new MenuTreeNode(t, i);
    return last->next;
}

int MenuTreeNode::siblingCount() const
{
    int n = 0;
    for (const MenuTreeNode *p = this; p; p = p->next)
        ++n;
    return n;
}

int MenuTreeNode::childCount() const
{
    return child ? child->siblingCount() : 0;
}

void MenuTreeNode::groupByPrefix(QChar separator)
{
    for (MenuTreeNode *node = this; node; node = node->next) {
        const int pos = node->text.indexOf(separator);
        if (pos < 0)
            continue;
        const QString prefix = node->text.left(pos + 1);
        auto *first = new MenuTreeNode(node->text.mid(pos + 1), node->id);
        first->child = node->child;
        node->child = first;
        node->text = prefix;
        MenuTreeNode *last = first;
        // Only directly following siblings join; a later one behind other entries starts
        // a group of its own.
        while (node->next && node->next->text.startsWith(prefix)) {
            MenuTreeNode *moved = node->next;
            node->next = moved->next;
            moved->next = nullptr;
            moved->text = moved->text.mid(prefix.size());
            last->next = moved;
            last = moved;
        }
    }
    for (MenuTreeNode *node = this; node; node = node->next)
        if (node->child)
            node->child->groupByPrefix(separator);
}

void MenuTreeNode::splitLongLevels(int maximum)
{
    const int k = siblingCount() - 1;
    if (k > maximum && maximum > 0) {
        const int divisor = std::max(1, std::min(maximum, int(std::sqrt(double(k)))));
        const int groupSize = std::max(1, k / divisor);
        for (MenuTreeNode *header = this; header; header = header->next) {
            // The header's copy keeps the entry itself (and its sub-menu) inside the group.
            auto *copy = new MenuTreeNode(header->text, header->id);
            copy->child = header->child;
            header->child = copy;
            header->text += QStringLiteral(" ...");
            MenuTreeNode *last = copy;
            for (int i = 1; i < groupSize && header->next; ++i) {
                MenuTreeNode *moved = header->next;
                header->next = moved->next;
                moved->next = nullptr;
                last->next = moved;
                last = moved;
            }
        }
    }
    for (MenuTreeNode *node = this; node; node = node->next)
        if (node->child)
            node->child->splitLongLevels(maximum);
}

void MenuTreeNode::buildPopup(QMenu *menu) const
{
    if (!menu)
        return;
    for (const MenuTreeNode *node = this; node; node = node->next) {
        if (node->child) {
            QMenu *sub = menu->addMenu(node->text);
            node->child->buildPopup(sub);
        } else {
            QAction *action = menu->addAction(node->text);
            action->setData(node->id);
        }
    }
}
