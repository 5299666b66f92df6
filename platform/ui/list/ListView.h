#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {

class GameObject;
class RectTransform;
class ScrollRect;

// A list that binds one row template to a collection of items named by id:
// the rows of a store, a friend list, a quest list. It sits on the object
// that holds the rows (a ScrollRect's "Content"), lays the rows out from the
// top, one below the other, and sizes that object to fit them, so that the
// ScrollRect scrolls through them.
//
//   list.SetRowTemplate("UI/StoreRow");
//   list.SetBinder([&](GameObject& row, const std::string& id) { ... });
//   list.SetItems(ids);      // rows for new ids, kept rows for known ones
//   list.Refresh("offer-7"); // one item changed: only its row is bound again
//
// Rows are pooled: a row whose id leaves the collection is hidden and kept
// for the next new id. A row is bound when it is created or reused and
// when its id is refreshed, never because another item changed. Inside a
// ScrollRect, rows that lie wholly outside its viewport are deactivated
// (they keep their binding), so a long list costs a frame what its visible
// rows cost.
//
// Template properties: "rowTemplate" (resource path), "rowHeight" (canvas
// units; default: the row template's own height), "spacing", "padding"
// ([left, right, top, bottom]).
class ListView : public Component {
public:
    using Binder = std::function<void(GameObject& row, const std::string& id)>;

    void SetRowTemplate(std::string path) { _rowTemplate = std::move(path); }
    const std::string& GetRowTemplate() const { return _rowTemplate; }
    void SetBinder(Binder binder) { _binder = std::move(binder); }
    void SetRowHeight(float height) { _rowHeight = height; }
    float GetRowHeight() const;
    void SetSpacing(float spacing) { _spacing = spacing; }

    // The collection in display order (ids must be unique; a repeated id is
    // reported and shown once).
    void SetItems(const std::vector<std::string>& ids);
    // Binds the row of `id` again; false when the id is not in the list.
    bool Refresh(std::string_view id);
    // Binds every row again (after a language switch).
    void RefreshAll();

    const std::vector<std::string>& GetItems() const { return _ids; }
    size_t GetRowCount() const { return _ids.size(); }
    // Rows waiting in the pool for reuse.
    size_t GetPooledCount() const { return _pool.size(); }
    GameObject* GetRow(std::string_view id) const;
    // Index of the item, or -1.
    int IndexOf(std::string_view id) const;
    // Scrolls the ScrollRect above the list, if any, so that the row is in view.
    bool ScrollTo(std::string_view id);

    void ApplyProperties(const JsonNode& properties) override;

protected:
    void LateUpdate() override;

private:
    // Activates the rows that overlap the viewport, deactivates the others.
    void Cull();
    GameObject* TakeRow();
    void Bind(GameObject& row, const std::string& id);
    void Layout();

    std::string _rowTemplate;
    Binder _binder;
    float _rowHeight = 0.0f;
    float _spacing = 0.0f;
    float _padLeft = 0.0f;
    float _padRight = 0.0f;
    float _padTop = 0.0f;
    float _padBottom = 0.0f;
    std::vector<std::string> _ids;
    std::map<std::string, ObjectRef<GameObject>, std::less<>> _rows;
    std::vector<ObjectRef<GameObject>> _pool;
    ObjectRef<ScrollRect> _scroll;
    bool _scrollSearched = false;
};

}  // namespace platform
