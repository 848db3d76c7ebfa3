#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/LayoutGroup.h"

namespace Engine {

/// The corner of the first cell.
enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };

/// Places its children in cells of one size, row by row, a fixed number of columns wide: child i
/// goes to column i mod columns, row i / columns, counted from the start corner. The block of
/// used cells is placed by the child alignment inside the padding. Every child gets the cell's
/// size.
class GridLayoutGroup : public LayoutGroup {
 public:
  /// Reference units.
  [[nodiscard]] glm::vec2 CellSize() const noexcept { return cellSize_; }
  void SetCellSize(glm::vec2 size);
  /// Gaps between columns (x) and rows (y), reference units.
  [[nodiscard]] glm::vec2 Spacing() const noexcept { return spacing_; }
  void SetSpacing(glm::vec2 spacing);
  [[nodiscard]] int ColumnCount() const noexcept { return columns_; }
  /// At least 1.
  void SetColumnCount(int columns);
  [[nodiscard]] GridCorner StartCorner() const noexcept { return startCorner_; }
  void SetStartCorner(GridCorner corner);

  /// The columns wide and the rows the children need, with the padding.
  [[nodiscard]] glm::vec2 MinSize() const override { return PreferredSize(); }
  [[nodiscard]] glm::vec2 PreferredSize() const override;

 protected:
  void ApplyLayout(RectTransform& self, const std::vector<RectTransform*>& children) override;

 private:
  glm::vec2 cellSize_{100.0f, 100.0f};
  glm::vec2 spacing_{0.0f, 0.0f};
  int columns_ = 2;
  GridCorner startCorner_ = GridCorner::UpperLeft;
};

}  // namespace Engine
