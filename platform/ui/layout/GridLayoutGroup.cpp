/*
 * Arranges children in equal cells, filling each row from left to right before starting the next.
 * The column count comes first, from the constraint or from the width, and the row count follows
 * from it. Each axis is laid out by its own call, which recomputes the same columns, so the width
 * must be settled before the preferred height or the vertical pass is worked out. Padding and
 * alignment then shift the block of cells as a whole.
 */
#include "platform/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/UiProps.h"

namespace platform {

int GridLayoutGroup::ColumnCount(size_t childCount, float width) const {
    const auto count = static_cast<int>(childCount);
    switch (_constraint) {
        case Constraint::FixedColumnCount:
            return _constraintCount;
        case Constraint::FixedRowCount:
            // Rounds up so that the children fit in the given rows: seven children in three rows
            // need three columns. The count is a divisor and must not be zero.
            return std::max(1, (count + _constraintCount - 1) / _constraintCount);
        case Constraint::Flexible:
            break;
    }
    const RectPadding& padding = GetPadding();
    // A row has one gap fewer than cells, so one extra spacing lets each cell count as a full
    // step. Width 320 with cells of 100 and gaps of 10 gives 330 / 110, three columns.
    const float inner = width - padding.left - padding.right + _spacing.x;
    const float step = _cellSize.x + _spacing.x;
    const int fit = step > 0 ? static_cast<int>(std::floor(inner / step + 0.001f)) : 1;
    return std::max(1, fit);
}

float GridLayoutGroup::GetPreferredSize(RectAxis axis) const {
    const size_t count = GetLayoutChildren().size();
    const RectPadding& padding = GetPadding();
    if (axis == RectAxis::Horizontal) {
        // A flexible grid cannot derive its preferred width from its current width, so it aims for
        // a near square: ten children ask for four columns. The fixed constraints ignore the zero
        // width.
        const int columns =
            _constraint == Constraint::Flexible
                ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))))
                : ColumnCount(count, 0.0f);
        return padding.left + padding.right + static_cast<float>(columns) * (_cellSize.x + _spacing.x) -
               _spacing.x;
    }
    const int columns = ColumnCount(count, GetRect().GetCanvasRect().width);
    const int rows = count == 0 ? 0 : (static_cast<int>(count) + columns - 1) / columns;
    // Without rows there is no gap to take off; the guard keeps the result from dropping below the
    // padding.
    const float cells = rows == 0 ? 0.0f : static_cast<float>(rows) * (_cellSize.y + _spacing.y) - _spacing.y;
    return padding.top + padding.bottom + cells;
}

void GridLayoutGroup::Layout(RectAxis axis) {
    const std::vector<RectTransform*> children = GetLayoutChildren();
    if (children.empty()) return;
    const Rect rect = GetRect().GetCanvasRect();
    const int columns = ColumnCount(children.size(), rect.width);
    const int rows = (static_cast<int>(children.size()) + columns - 1) / columns;
    const RectPadding& padding = GetPadding();
    if (axis == RectAxis::Horizontal) {
        // Aligns only the columns in use: two cells of 100 without gaps in a width of 500 start at
        // 150 for a share of 0.5, even when five columns are allowed.
        const int used = std::min(columns, static_cast<int>(children.size()));
        const float need = static_cast<float>(used) * (_cellSize.x + _spacing.x) - _spacing.x;
        const float start =
            padding.left + (rect.width - padding.left - padding.right - need) * AlignmentShare(axis);
        for (size_t i = 0; i < children.size(); ++i) {
            // With three columns, the child at index 4 lands in column 1, and the vertical pass
            // puts it in row 1.
            const auto column = static_cast<float>(static_cast<int>(i) % columns);
            SetChildAlongAxis(*children[i], axis, start + column * (_cellSize.x + _spacing.x), _cellSize.x);
        }
        return;
    }
    const float need = static_cast<float>(rows) * (_cellSize.y + _spacing.y) - _spacing.y;
    const float start =
        padding.top + (rect.height - padding.top - padding.bottom - need) * AlignmentShare(axis);
    for (size_t i = 0; i < children.size(); ++i) {
        const auto row = static_cast<float>(static_cast<int>(i) / columns);
        // The cell size is passed for each child, so a child's own preferred size plays no part.
        SetChildAlongAxis(*children[i], axis, start + row * (_cellSize.y + _spacing.y), _cellSize.y);
    }
}

void GridLayoutGroup::ApplyProperties(const JsonNode& properties) {
    LayoutGroup::ApplyProperties(properties);
    _cellSize = TemplateProps::GetVector2(properties, "cellSize", _cellSize);
    _spacing = TemplateProps::GetVector2(properties, "spacing", _spacing);
    _constraint = GetEnumProp(properties, "constraint",
                              {{"Flexible", Constraint::Flexible},
                               {"FixedColumnCount", Constraint::FixedColumnCount},
                               {"FixedRowCount", Constraint::FixedRowCount}},
                              _constraint);
    // Goes through the setter, unlike the values above.
    SetConstraintCount(TemplateProps::GetInt(properties, "constraintCount", _constraintCount));
}

}  // namespace platform
