/*
 * Keeps one row object per item id, reusing hidden rows from a pool, and switches rows on and off
 * as they scroll through a viewport. SetItems drives the whole path: it retires rows of ids that
 * left, takes and binds rows for new ids, then calls Layout to place them and Cull to hide those
 * out of view. After that LateUpdate repeats only the culling, and Refresh only the binding.
 * Layout and Cull both work from one common row height.
 */
#include "platform/ui/list/ListView.h"

#include <algorithm>
#include <set>

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateCache.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"
#include "platform/ui/control/ScrollRect.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

void ListView::ApplyProperties(const JsonNode& properties) {
    _rowTemplate = TemplateProps::GetString(properties, "rowTemplate", _rowTemplate);
    _rowHeight = TemplateProps::GetFloat(properties, "rowHeight", _rowHeight);
    _spacing = TemplateProps::GetFloat(properties, "spacing", _spacing);
    TemplateAudit::NoteRead(properties, "padding");
    if (const JsonNode* padding = TeskJson::Find(properties, "padding")) {
        if (padding->is_array() && padding->size() == 4 &&
            std::all_of(padding->begin(), padding->end(), [](const JsonNode& v) { return v.is_number(); })) {
            _padLeft = (*padding)[0].get<float>();
            _padRight = (*padding)[1].get<float>();
            _padTop = (*padding)[2].get<float>();
            _padBottom = (*padding)[3].get<float>();
        } else {
            TemplateAudit::NoteMalformed(properties, "padding", "[left, right, top, bottom]");
        }
    }
    // Looking the template up here gets a wrong path noted when the properties are applied, before
    // a row is needed.
    if (!_rowTemplate.empty() && !GetEngine().GetTemplateCache().Get(_rowTemplate)) {
        TemplateAudit::NoteUnresolved("rowTemplate", _rowTemplate);
    }
}

// Without a positive set height, the first live row in id order answers for all of them, and a
// list with no rows gives 0.
float ListView::GetRowHeight() const {
    if (_rowHeight > 0.0f) return _rowHeight;
    for (const auto& [id, ref] : _rows) {
        if (GameObject* row = ref.Get()) {
            if (const RectTransform* rect = row->GetComponent<RectTransform>()) return rect->GetSizeDelta().y;
        }
    }
    return 0.0f;
}

// Pooled rows are weak entries that may have died meanwhile, so dead ones are dropped until a live
// one turns up. A null result makes SetItems leave that id without a row.
GameObject* ListView::TakeRow() {
    while (!_pool.empty()) {
        GameObject* row = _pool.back().Get();
        _pool.pop_back();
        if (row && !row->IsDestroyed()) return row;
    }
    if (_rowTemplate.empty()) {
        GetEngine().ReportError("ListView on " + GetGameObject().GetName() + " has no row template");
        return nullptr;
    }
    return GetEngine().InstantiatePath(_rowTemplate, &GetGameObject());
}

void ListView::Bind(GameObject& row, const std::string& id) {
    if (!_binder) return;
    // A binder that throws a standard exception is reported, and the remaining rows are still
    // bound and laid out.
    try {
        _binder(row, id);
    } catch (const std::exception& failure) {
        GetEngine().ReportError("ListView: binding row " + id + " failed: " + failure.what());
    }
}

// Going from a, b, c to b, d with an empty pool: the rows of a and c are pooled, b keeps its row
// without being bound again, and d takes the row of c, the last one pooled.
void ListView::SetItems(const std::vector<std::string>& ids) {
    std::vector<std::string> unique;
    std::set<std::string_view> seen;
    unique.reserve(ids.size());
    for (const std::string& id : ids) {
        if (!seen.insert(id).second) {
            GetEngine().ReportError("ListView on " + GetGameObject().GetName() + ": repeated id " + id);
            continue;
        }
        unique.push_back(id);
    }
    const std::set<std::string_view> wanted(unique.begin(), unique.end());
    // Rows of ids that left go to the pool first, so new ids can reuse them.
    for (auto it = _rows.begin(); it != _rows.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        if (GameObject* row = it->second.Get()) {
            row->SetActive(false);
            _pool.push_back(row);
        }
        it = _rows.erase(it);
    }
    // Lets Cull search again in case the list has come under a ScrollRect since the last search;
    // one already held is kept.
    _scrollSearched = false;
    _ids = std::move(unique);
    for (const std::string& id : _ids) {
        const auto it = _rows.find(id);
        // A known id whose row object is gone falls through and gets a new row.
        if (it != _rows.end() && it->second.Get()) continue;
        GameObject* row = TakeRow();
        if (!row) continue;
        row->SetName(id);
        _rows[id] = row;
        // A pooled row is still inactive while it is bound, so the content of its former item does
        // not show.
        Bind(*row, id);
        row->SetActive(true);
    }
    Layout();
    Cull();
}

bool ListView::Refresh(std::string_view id) {
    const auto it = _rows.find(id);
    GameObject* row = it == _rows.end() ? nullptr : it->second.Get();
    if (!row) return false;
    Bind(*row, it->first);
    return true;
}

void ListView::RefreshAll() {
    for (const std::string& id : _ids) Refresh(id);
}

GameObject* ListView::GetRow(std::string_view id) const {
    const auto it = _rows.find(id);
    return it == _rows.end() ? nullptr : it->second.Get();
}

int ListView::IndexOf(std::string_view id) const {
    const auto it = std::find(_ids.begin(), _ids.end(), id);
    return it == _ids.end() ? -1 : static_cast<int>(it - _ids.begin());
}

// With top padding 10, height 40, spacing 5 and bottom padding 10, three rows start at 10, 55 and
// 100. The last adds no spacing, so y ends at 140 and the object becomes 150 high.
void ListView::Layout() {
    const float height = GetRowHeight();
    float y = _padTop;
    for (size_t i = 0; i < _ids.size(); ++i) {
        GameObject* row = GetRow(_ids[i]);
        if (!row) continue;
        // Moving each row to the end in display order leaves the rows in that order, after the
        // pooled ones.
        row->SetAsLastSibling();
        RectTransform& rect = EnsureRectTransform(*row);
        rect.SetAnchorMin({0.0f, 1.0f});
        rect.SetAnchorMax({1.0f, 1.0f});
        rect.SetPivot({0.5f, 1.0f});
        // The anchors span the parent's width, so this x is a difference from it: padding of 20
        // left and 10 right makes the row 30 narrower and shifts its centre by 5.
        rect.SetSizeDelta({-(_padLeft + _padRight), height});
        rect.SetAnchoredPosition({(_padLeft - _padRight) * 0.5f, -y});
        y += height + (i + 1 < _ids.size() ? _spacing : 0.0f);
    }
    RectTransform& own = EnsureRectTransform(GetGameObject());
    own.SetSizeDelta({own.GetSizeDelta().x, y + _padBottom});
}

// Nothing tells the list that its content has scrolled, so visibility is worked out anew each
// frame.
void ListView::LateUpdate() {
    Cull();
}

// The search up the parents runs once and its result is remembered, even when nothing was found.
// Without a viewport the rows stay as they are.
void ListView::Cull() {
    if (!_scrollSearched) {
        _scrollSearched = true;
        for (GameObject* object = GetGameObject().GetParent(); object && !_scroll;
             object = object->GetParent())
            _scroll = object->GetComponent<ScrollRect>();
    }
    ScrollRect* scroll = _scroll.Get();
    const RectTransform* viewport = scroll ? scroll->GetViewport() : nullptr;
    if (!viewport) return;
    // Content y grows downward from its top as it scrolls up.
    const float offset = EnsureRectTransform(GetGameObject()).GetAnchoredPosition().y;
    const float visible = viewport->GetCanvasRect().height;
    const float height = GetRowHeight();
    const float step = height + _spacing;
    for (size_t i = 0; i < _ids.size(); ++i) {
        GameObject* row = GetRow(_ids[i]);
        if (!row) continue;
        const float top = _padTop + static_cast<float>(i) * step;
        // Touching an edge counts as in view. With height 40, spacing 5, no padding, offset 100
        // and a viewport of 200, row 1 ends at 85 and is off, rows 2 to 6 are on, and row 7 starts
        // at 315 and is off.
        const bool inView = top + height >= offset && top <= offset + visible;
        if (row->IsActiveSelf() != inView) row->SetActive(inView);
    }
}

bool ListView::ScrollTo(std::string_view id) {
    const int index = IndexOf(id);
    if (index < 0) return false;
    ScrollRect* scroll = nullptr;
    for (GameObject* object = GetGameObject().GetParent(); object && !scroll; object = object->GetParent()) {
        scroll = object->GetComponent<ScrollRect>();
    }
    const RectTransform* viewport = scroll ? scroll->GetViewport() : nullptr;
    if (!scroll || !viewport) return false;
    const float total = EnsureRectTransform(GetGameObject()).GetSizeDelta().y;
    const float visible = viewport->GetCanvasRect().height;
    // Content that fits has nowhere to scroll, and returning here keeps the division below from
    // being by zero.
    if (total <= visible) return true;
    const float top = _padTop + static_cast<float>(index) * (GetRowHeight() + _spacing);
    // The clamp stops the last rows from scrolling past the end. With total 1000 and visible 400,
    // a row at 300 gives position 1 - 300 / 600 = 0.5, and one at 900 is held at 600, which gives
    // 0, the bottom.
    const float offset = std::clamp(top, 0.0f, total - visible);
    scroll->SetVerticalNormalizedPosition(1.0f - offset / (total - visible));
    return true;
}

}  // namespace platform
