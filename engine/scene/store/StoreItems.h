#pragma once
// The shop's catalogue: a tree of items read from shop_items.xml, each a
// property bag with name, price, annotation, image, value and the endless
// flag. Items of one name may come in tiers (a parent and its children with
// rising values); a lookup with the caller's current count finds the first
// tier, depth first, that the count has not yet reached:
//
//     KCStoreItemList items;
//     LoadStoreItems(items, document.document_element());
//     KCStoreItem* next = FindStoreItemInList(items, "player_slots_amount", slots);
//     ...
//     FreeStoreItems(items);
#include "engine/foundation/core/PropertyMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

class KCStoreItem;

// Top-level items, owned by whoever loaded them (FreeStoreItems).
using KCStoreItemList = std::vector<KCStoreItem*>;

class KCStoreItem : public KCPropertyMap {
public:
    // Items nest at most this deep (a top-level item is depth 1); deeper
    // item elements are not read.
    static constexpr int kMaxDepth = 64;

    // Reads the attributes name, price, annotation, image and value as
    // texts (absent: empty) and endless as a boolean (absent: false), then
    // the child items in document order.
    explicit KCStoreItem(const pugi::xml_node& item, int depth = 1);
    // Deletes the children.
    ~KCStoreItem() override;
    KCStoreItem(const KCStoreItem&) = delete;
    KCStoreItem& operator=(const KCStoreItem&) = delete;

    const std::string& GetName() const;
    const std::string& GetAnnotation() const;
    const std::string& GetImage() const;
    int32_t GetPrice() const;
    int32_t GetValue() const;
    bool IsEndless() const;
    const std::vector<KCStoreItem*>& GetChildren() const { return children_; }

    // Depth first: this item when its name equals `name` exactly and it is
    // endless or count < value; else the first child that finds one; else
    // null.
    KCStoreItem* FindByName(const std::string& name, int32_t count);

private:
    std::vector<KCStoreItem*> children_;
};

// The root's first element named "item" and every element sibling after
// it, whatever its name, become top-level items appended to the list.
// False for a missing root.
bool LoadStoreItems(KCStoreItemList& list, const pugi::xml_node& root);

// The item found by the first top-level item (in list order) whose
// FindByName finds one: a child tier when that is the one that qualifies.
// Null when none does.
KCStoreItem* FindStoreItemInList(const KCStoreItemList& list, const std::string& name, int32_t count);

// The property `key` of the item FindStoreItemInList(name, -1) finds; null
// when no item has that name (or the item lacks the key).
const KCPropertyValue* GetStoreItemProperty(const KCStoreItemList& list, const std::string& name,
                                            const std::string& key);

// Deletes every item (each deletes its children) and empties the list.
void FreeStoreItems(KCStoreItemList& list);

} // namespace KEL
