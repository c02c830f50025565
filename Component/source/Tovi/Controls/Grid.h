#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/Controls/InlineList.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"
#include "Component/source/Tovi/TList.h"

namespace Tovi::Controls {

// A grid's columns or rows for one layout walk.
using GridDefinitionList = InlineList<DefinitionBase*, 8>;

// The table panel: columns and rows sized by their content (Auto), by pixels
// or as weighted shares of the room left (Star); each child sits in the
// block of cells its per-thread grid position names. A grid without
// definitions behaves as one Star column and one Star row.
class Grid : public Panel {
 public:
  using ColumnList = TList<Grid, ColumnDefinition>;
  using RowList = TList<Grid, RowDefinition>;
  using Color = std::array<float, 4>;

  static constexpr std::int32_t kMaxSpan = 100000;
  static constexpr float kLineThickness = 1.0f;

  Grid();
  ~Grid() override;

  // Appends a copy; answers its index. The grid re-measures. The copy is
  // the grid's own: a later change of its length lays the grid out again.
  std::int32_t AddColumnDefinition(const ColumnDefinition& definition);
  std::int32_t AddRowDefinition(const RowDefinition& definition);
  void ClearColumnDefinitions() { columns_.Clear(); }
  void ClearRowDefinitions() { rows_.Clear(); }
  std::int32_t GetColumnCount() const { return columns_.Count(); }
  std::int32_t GetRowCount() const { return rows_.Count(); }
  // Throw ArgumentOutOfRangeException outside the list.
  ColumnDefinition& GetColumnDefinition(std::int32_t index);
  RowDefinition& GetRowDefinition(std::int32_t index);

  // The totals of the last measure.
  float GetDesiredWidth() const { return desiredWidth_; }
  float GetDesiredHeight() const { return desiredHeight_; }

  // The calling thread's grid positions; an element without one is in
  // column 0, row 0, spanning one of each. Spans are kept in 1..100000.
  static void SetColumn(const UIElement& element, std::int32_t value);
  static void SetRow(const UIElement& element, std::int32_t value);
  static void SetColumnSpan(const UIElement& element, std::int32_t value);
  static void SetRowSpan(const UIElement& element, std::int32_t value);
  static GridPosition GetLayoutPosition(const UIElement& element);
  static void ClearLayoutPosition(const UIElement& element);

  // Grid lines, for every grid of the process (the UI thread's). Turning
  // them on or off lays the desktop's whole tree out and draws it again.
  static void SetShowGridLines(bool on);
  static bool GetShowGridLines();
  static void SetGridLineColor(const Color& color);
  static Color GetGridLineColor();

  // One axis's sizes from `available` and the children's latest desired
  // sizes: each column's (row's) actualSize and offset. Star shares are
  // capped by the last measure's content sizes unless the grid stretches
  // on that axis.
  void ComputeColumnSizes(float available);
  void ComputeRowSizes(float available);

  // Told by a definition of this grid whose length changed.
  void OnDefinitionChanged(const DefinitionBase& definition);

  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& finalSize) override;
  void OnRender(DrawingContext& context) override;
  void OnChildDesiredSizeChanged(UIElement& child) override;

  // A child's block of cells along one axis, cut to the definitions.
  struct Span {
    std::int32_t start = 0;
    std::int32_t count = 1;
  };
  struct Cell {
    FrameworkElement* child = nullptr;
    Span column;
    Span row;
  };
  using CellList = InlineList<Cell, 16>;

 private:
  void OnDefinitionsChanged(std::int32_t first, std::int32_t last);
  void EnsureDefinitions();
  // Names this grid as the owner of every definition in its lists (after
  // an append, which may have moved them all).
  void AdoptDefinitions();
  void ComputeColumnSizes(float available, const CellList& cells);
  void ComputeRowSizes(float available, const CellList& cells);
  void Columns(GridDefinitionList& out);
  void Rows(GridDefinitionList& out);
  // The non-collapsed children with their cells.
  void Cells(CellList& out) const;
  // The definitions (made first when there are none) and the cells, for one layout walk.
  void Collect(GridDefinitionList& columns, GridDefinitionList& rows, CellList& cells);

  ColumnList columns_;
  RowList rows_;
  float desiredWidth_ = 0.0f;
  float desiredHeight_ = 0.0f;
  std::vector<float> columnDesired_;
  std::vector<float> rowDesired_;
  std::vector<float> previousColumnDesired_;
  std::vector<float> previousRowDesired_;
};

}  // namespace Tovi::Controls
