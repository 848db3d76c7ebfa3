/*
 * Places children in equal cells and reports the size the grid needs; every setter lays out again
 * at once. The reported width spans all columns_, while ApplyLayout aligns only the block of
 * columns in use.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// Rounds up for a >= 0 and b >= 1: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

void GridLayoutGroup::SetCellSize(glm::vec2 size) {
  cellSize_ = size;
  LayoutNow();
}

void GridLayoutGroup::SetSpacing(glm::vec2 spacing) {
  spacing_ = spacing;
  LayoutNow();
}

void GridLayoutGroup::SetColumnCount(int columns) {
  // CeilDiv divides by this, so it must not reach 0.
  columns_ = std::max(1, columns);
  LayoutNow();
}

void GridLayoutGroup::SetStartCorner(GridCorner corner) {
  startCorner_ = corner;
  LayoutNow();
}

glm::vec2 GridLayoutGroup::PreferredSize() const {
  std::vector<RectTransform*>& children = SizeScratch();
  Participants(children);
  const int n = static_cast<int>(children.size());
  const int rows = n > 0 ? CeilDiv(n, columns_) : 0;
  const UiPadding p = Padding();
  // A run of cells has one gap fewer than cells; the zero case keeps an empty grid from reporting
  // a negative gap.
  auto span = [](int count, float cell, float gap) {
    return count > 0 ? static_cast<float>(count) * cell + static_cast<float>(count - 1) * gap
                     : 0.0f;
  };
  return {p.left + p.right + span(columns_, cellSize_.x, spacing_.x),
          p.top + p.bottom + span(rows, cellSize_.y, spacing_.y)};
}

void GridLayoutGroup::ApplyLayout(RectTransform& self,
                                  const std::vector<RectTransform*>& children) {
  const int n = static_cast<int>(children.size());
  // The clamp below needs an upper bound of at least 1.
  if (n == 0) return;
  const int usedColumns = std::clamp(columns_, 1, n);
  const int usedRows = CeilDiv(n, usedColumns);
  const glm::vec2 required{
      static_cast<float>(usedColumns) * cellSize_.x +
          static_cast<float>(usedColumns - 1) * spacing_.x,
      static_cast<float>(usedRows) * cellSize_.y + static_cast<float>(usedRows - 1) * spacing_.y};
  const float startX = StartOffset(self, RectAxis::Horizontal, required.x);
  const float startY = StartOffset(self, RectAxis::Vertical, required.y);
  const bool fromRight =
      startCorner_ == GridCorner::UpperRight || startCorner_ == GridCorner::LowerRight;
  const bool fromBottom =
      startCorner_ == GridCorner::LowerLeft || startCorner_ == GridCorner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int column = i % usedColumns;
    int row = i / usedColumns;
    // Mirrors within the used block. With 5 children in 3 columns and LowerRight, child 3 moves
    // from column 0, row 1 to column 2, row 0, so the incomplete row ends up first.
    if (fromRight) column = usedColumns - 1 - column;
    if (fromBottom) row = usedRows - 1 - row;
    RectTransform& child = *children[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, RectAxis::Horizontal,
                      startX + (cellSize_.x + spacing_.x) * static_cast<float>(column),
                      cellSize_.x);
    SetChildAlongAxis(child, RectAxis::Vertical,
                      startY + (cellSize_.y + spacing_.y) * static_cast<float>(row), cellSize_.y);
  }
}

}  // namespace Engine
