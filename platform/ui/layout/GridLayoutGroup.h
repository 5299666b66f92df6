#pragma once

#include "platform/ui/layout/LayoutGroup.h"

namespace platform {

// Children in cells of one size, left to right, then top to bottom. The
// number of columns is fixed, follows from a fixed number of rows, or (when
// flexible) is as many as fit the width.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    const Vector2& GetCellSize() const { return _cellSize; }
    void SetCellSize(const Vector2& size) { _cellSize = size; }
    const Vector2& GetSpacing() const { return _spacing; }
    void SetSpacing(const Vector2& spacing) { _spacing = spacing; }
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint constraint) { _constraint = constraint; }
    int GetConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int count) { _constraintCount = count < 1 ? 1 : count; }

    void SetLayoutHorizontal() override { Layout(RectAxis::Horizontal); }
    void SetLayoutVertical() override { Layout(RectAxis::Vertical); }
    float GetPreferredSize(RectAxis axis) const override;

    // LayoutGroup's properties and "cellSize", "spacing": [x, y],
    // "constraint": "Flexible" | "FixedColumnCount" | "FixedRowCount",
    // "constraintCount".
    void ApplyProperties(const JsonNode& properties) override;

private:
    int ColumnCount(size_t childCount, float width) const;
    void Layout(RectAxis axis);

    Vector2 _cellSize{100, 100};
    Vector2 _spacing;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace platform
