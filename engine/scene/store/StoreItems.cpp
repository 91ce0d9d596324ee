/*
 * Builds a tree of shop items from XML, searches it and frees it. The KCStoreItem constructor puts
 * its attributes into the inherited property bag and recurses into its child items, so loading the
 * top level loads the whole tree. Lookups return pointers into that tree, which the list's owner
 * must not use after FreeStoreItems.
 */
#include "engine/scene/store/StoreItems.h"

#include <pugixml.hpp>

namespace KEL {

namespace {

// The first element named "item" and every element after it.
template <typename Visit>
void ForEachItemElement(const pugi::xml_node& parent, Visit visit)
{
    // With the children title, item and extra, title is passed over, while item and extra are both
    // visited.
    pugi::xml_node node = parent.child("item");
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            visit(node);
    }
}

} // namespace

KCStoreItem::KCStoreItem(const pugi::xml_node& item, int depth)
{
    for (const char* key : {"name", "price", "annotation", "image", "value"})
        SetString(key, item.attribute(key).value());
    SetBool("endless", item.attribute("endless").as_bool(false));
    // Bounds the recursion here, and so also that of the destructor and FindByName, which walk the
    // same tree. An item at depth 64 is kept, but its children are not read.
    if (depth >= kMaxDepth)
        return;
    ForEachItemElement(item, [&](const pugi::xml_node& child) { children_.push_back(new KCStoreItem(child, depth + 1)); });
}

KCStoreItem::~KCStoreItem()
{
    for (KCStoreItem* child : children_)
        delete child;
}

const std::string& KCStoreItem::GetName() const { return Get("name").GetString(); }
const std::string& KCStoreItem::GetAnnotation() const { return Get("annotation").GetString(); }
const std::string& KCStoreItem::GetImage() const { return Get("image").GetString(); }
int32_t KCStoreItem::GetPrice() const { return Get("price").GetInt(); }
int32_t KCStoreItem::GetValue() const { return Get("value").GetInt(); }
bool KCStoreItem::IsEndless() const { return Get("endless").GetBool(); }

KCStoreItem* KCStoreItem::FindByName(const std::string& name, int32_t count)
{
    // A count equal to the value has reached the tier. With a parent of value 2 and children of 4
    // and 6, count 3 fails 3 < 2 and gets the child of 4, while count 4 gets the child of 6.
    if (GetName() == name && (IsEndless() || count < GetValue()))
        return this;
    for (KCStoreItem* child : children_) {
        if (KCStoreItem* found = child->FindByName(name, count))
            return found;
    }
    return nullptr;
}

bool LoadStoreItems(KCStoreItemList& list, const pugi::xml_node& root)
{
    if (!root)
        return false;
    ForEachItemElement(root, [&](const pugi::xml_node& item) { list.push_back(new KCStoreItem(item)); });
    return true;
}

KCStoreItem* FindStoreItemInList(const KCStoreItemList& list, const std::string& name, int32_t count)
{
    for (KCStoreItem* item : list) {
        if (KCStoreItem* found = item->FindByName(name, count))
            return found;
    }
    return nullptr;
}

const KCPropertyValue* GetStoreItemProperty(const KCStoreItemList& list, const std::string& name,
                                            const std::string& key)
{
    // A count of -1 is below every value from 0 up, so the first tier of the name is found
    // whatever the player has reached.
    const KCStoreItem* item = FindStoreItemInList(list, name, -1);
    if (!item || !item->Has(key))
        return nullptr;
    return &item->Get(key);
}

void FreeStoreItems(KCStoreItemList& list)
{
    for (KCStoreItem* item : list)
        delete item;
    // Emptying the list drops the dangling pointers, so a second call deletes nothing.
    list.clear();
}

} // namespace KEL
