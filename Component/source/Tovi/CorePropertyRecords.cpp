#include "Component/source/Tovi/CorePropertyRecords.h"

namespace Tovi {

namespace {

// Ids are the numbers the classes' text functions know; they need not follow
// table order (Control keeps "FontSize" before "FontType" with the higher id).

namespace DependencyObjectRows {
const DependencyProperty kName{"Name", 0, 0};
const DependencyProperty* const kRecords[] = {&kName};
}  // namespace DependencyObjectRows

namespace VisualRows {
const DependencyProperty kVisualOffset{"VisualOffset", 0, 0};
const DependencyProperty kVisualChildrenCount{"VisualChildrenCount", 1, 0};
const DependencyProperty kVisualParent{"VisualParent", 2, 0};
const DependencyProperty kVisualTransform{"VisualTransform", 3, 0};
const DependencyProperty kVisualOpacity{"VisualOpacity", 4, 0};
const DependencyProperty kVisualOpacityRed{"VisualOpacityRed", 5, 0};
const DependencyProperty kVisualOpacityGreen{"VisualOpacityGreen", 6, 0};
const DependencyProperty kVisualOpacityBlue{"VisualOpacityBlue", 7, 0};
const DependencyProperty kVisualClip{"VisualClip", 8, 0};
const DependencyProperty kVisualVisibility{"VisualVisibility", 9, 0};
const DependencyProperty kVisualBounds{"VisualBounds", 10, 0};
const DependencyProperty kToviDrawOrder{"ToviDrawOrder", 11, 0};
const DependencyProperty* const kRecords[] = {&kVisualOffset,       &kVisualChildrenCount, &kVisualParent,
                                              &kVisualTransform,    &kVisualOpacity,       &kVisualOpacityRed,
                                              &kVisualOpacityGreen, &kVisualOpacityBlue,   &kVisualClip,
                                              &kVisualVisibility,   &kVisualBounds,        &kToviDrawOrder};
}  // namespace VisualRows

namespace UIElementRows {
const DependencyProperty kDesiredSize{"DesiredSize", 0, 0};
const DependencyProperty kVisibility{"Visibility", 1, MetaRequeue};
const DependencyProperty kIsHitTestVisible{"IsHitTestVisible", 2, 0};
const DependencyProperty kIsRoutedInputEventInactive{"IsRoutedInputEventInactive", 3,
                                                     MetaInherits | MetaInheritable};
const DependencyProperty kFocusable{"Focusable", 4, 0};
const DependencyProperty kIsKeyboardFocusWithin{"IsKeyboardFocusWithin", 5, 0};
const DependencyProperty kIsEnabled{"IsEnabled", 6, MetaInherits | MetaInheritable};
const DependencyProperty kRenderTransform{"RenderTransform", 7, 0};
const DependencyProperty kRenderTransformOrigin{"RenderTransformOrigin", 10, 0};
const DependencyProperty kClipToBounds{"ClipToBounds", 13, 0};
const DependencyProperty kIsMouseOver{"IsMouseOver", 14, 0};
const DependencyProperty kIsAnchorWithin{"IsAnchorWithin", 15, 0};
const DependencyProperty* const kRecords[] = {&kDesiredSize,
                                              &kVisibility,
                                              &kIsHitTestVisible,
                                              &kIsRoutedInputEventInactive,
                                              &kFocusable,
                                              &kIsKeyboardFocusWithin,
                                              &kIsEnabled,
                                              &kRenderTransform,
                                              &kRenderTransformOrigin,
                                              &kClipToBounds,
                                              &kIsMouseOver,
                                              &kIsAnchorWithin};
}  // namespace UIElementRows

namespace FrameworkElementRows {
const DependencyProperty kActualHeight{"ActualHeight", 2, 0};
const DependencyProperty kActualWidth{"ActualWidth", 3, 0};
const DependencyProperty kHeight{"Height", 4, MetaAffectsMeasure};
const DependencyProperty kWidth{"Width", 5, MetaAffectsMeasure};
const DependencyProperty kHorizontalAlignment{"HorizontalAlignment", 6, MetaAffectsMeasure};
const DependencyProperty kVerticalAlignment{"VerticalAlignment", 7, MetaAffectsMeasure};
const DependencyProperty kMaxHeight{"MaxHeight", 8, MetaAffectsMeasure};
const DependencyProperty kMaxWidth{"MaxWidth", 9, MetaAffectsMeasure};
const DependencyProperty kMinHeight{"MinHeight", 10, MetaAffectsMeasure};
const DependencyProperty kMinWidth{"MinWidth", 11, MetaAffectsMeasure};
const DependencyProperty kMargin{"Margin", 12, MetaAffectsMeasure | MetaAffectsArrange};
const DependencyProperty kCursor{"Cursor", 13, 0};
const DependencyProperty kAnchor{"Anchor", 14, MetaInherits | MetaInheritable};
const DependencyProperty kStyle{"Style", 15, 0};
const DependencyProperty kIsScrollContentPanel{"IsScrollContentPanel", 16, 0};
const DependencyProperty kDataContext{"DataContext", 17, MetaInherits | MetaInheritable};
const DependencyProperty kToviSkinStatus{"ToviSkinStatus", 18, 0};
const DependencyProperty kToviImagePartsIndex{"ToviImagePartsIndex", 19, MetaInherits | MetaInheritable};
const DependencyProperty kToviStyleControlName{"ToviStyleControlName", 20, 0};
const DependencyProperty kToviStyleFile{"ToviStyleFile", 21,
                                        MetaRequeue | MetaAffectsMeasure | MetaAffectsArrange |
                                            MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kToviStyle{"ToviStyle", 22,
                                    MetaRequeue | MetaAffectsMeasure | MetaAffectsArrange |
                                        MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kToviSkinDirect{"ToviSkinDirect", 23, 0};
const DependencyProperty kToviSkinIsVisible{"ToviSkinIsVisible", 24, 0};
const DependencyProperty* const kRecords[] = {&kActualHeight,
                                              &kActualWidth,
                                              &kHeight,
                                              &kWidth,
                                              &kHorizontalAlignment,
                                              &kVerticalAlignment,
                                              &kMaxHeight,
                                              &kMaxWidth,
                                              &kMinHeight,
                                              &kMinWidth,
                                              &kMargin,
                                              &kCursor,
                                              &kAnchor,
                                              &kStyle,
                                              &kIsScrollContentPanel,
                                              &kDataContext,
                                              &kToviSkinStatus,
                                              &kToviImagePartsIndex,
                                              &kToviStyleControlName,
                                              &kToviStyleFile,
                                              &kToviStyle,
                                              &kToviSkinDirect,
                                              &kToviSkinIsVisible};
}  // namespace FrameworkElementRows

namespace ControlRows {
const DependencyProperty kHorizontalContentAlignment{"HorizontalContentAlignment", 0,
                                                     MetaInherits | MetaInheritable};
const DependencyProperty kVerticalContentAlignment{"VerticalContentAlignment", 1,
                                                   MetaInherits | MetaInheritable};
const DependencyProperty kPadding{"Padding", 2, MetaAffectsArrange};
const DependencyProperty kBorderThickness{"BorderThickness", 3, MetaAffectsArrange};
const DependencyProperty kFontFamily{"FontFamily", 4, 0};
const DependencyProperty kFontSize{"FontSize", 6,
                                   MetaAffectsMeasure | MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kFontType{"FontType", 5,
                                   MetaAffectsMeasure | MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kFontStretch{
    "FontStretch", 7, MetaAffectsMeasure | MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kFontStyle{"FontStyle", 8,
                                    MetaAffectsMeasure | MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kFontWeight{"FontWeight", 9,
                                     MetaAffectsMeasure | MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kFontHeightSpacing{
    "FontHeightSpacing", 10, MetaAffectsMeasure | MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kForeground{"Foreground", 11, MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kFontEdgeColor{"FontEdgeColor", 12,
                                        MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kFontEdge{"FontEdge", 13,
                                   MetaAffectsMeasure | MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kTabIndex{"TabIndex", 14, 0};
const DependencyProperty kIsTabStop{"IsTabStop", 15, 0};
const DependencyProperty kBackground{"Background", 16, MetaAffectsRender | MetaInherits | MetaInheritable};
const DependencyProperty kTemplate{"Template", 17, 0};
const DependencyProperty* const kRecords[] = {&kHorizontalContentAlignment,
                                              &kVerticalContentAlignment,
                                              &kPadding,
                                              &kBorderThickness,
                                              &kFontFamily,
                                              &kFontSize,
                                              &kFontType,
                                              &kFontStretch,
                                              &kFontStyle,
                                              &kFontWeight,
                                              &kFontHeightSpacing,
                                              &kForeground,
                                              &kFontEdgeColor,
                                              &kFontEdge,
                                              &kTabIndex,
                                              &kIsTabStop,
                                              &kBackground,
                                              &kTemplate};
}  // namespace ControlRows

namespace ContentControlRows {
const DependencyProperty kContent{"Content", 0, 0};
const DependencyProperty kContentTemplate{"ContentTemplate", 1, 0};
const DependencyProperty* const kRecords[] = {&kContent, &kContentTemplate};
}  // namespace ContentControlRows

namespace ContentLabelRows {
const DependencyProperty kText{"Text", 0, MetaAffectsMeasure | MetaAffectsRender};
const DependencyProperty* const kRecords[] = {&kText};
}  // namespace ContentLabelRows

namespace WindowRows {
const DependencyProperty kLeft{"Left", 0, 0};
const DependencyProperty kTop{"Top", 1, 0};
const DependencyProperty kToviLeftOffset{"ToviLeftOffset", 2, MetaAffectsArrange};
const DependencyProperty kToviTopOffset{"ToviTopOffset", 3, MetaAffectsArrange};
const DependencyProperty kDragMode{"DragMode", 4, 0};
const DependencyProperty kResizeMode{"ResizeMode", 5, 0};
const DependencyProperty kDialogResult{"DialogResult", 6, 0};
const DependencyProperty kOwner{"Owner", 7, 0};
const DependencyProperty kIsActive{"IsActive", 8, 0};
const DependencyProperty kTitle{"Title", 9, 0};
const DependencyProperty kLogicalFocus{"LogicalFocus", 10, 0};
const DependencyProperty kOwnedWindows{"OwnedWindows", 11, 0};
const DependencyProperty kIsModal{"IsModal", 12, 0};
const DependencyProperty kToviStartupHorizontalAlignment{"ToviStartupHorizontalAlignment", 13, 0};
const DependencyProperty kToviStartupVerticalAlignment{"ToviStartupVerticalAlignment", 14, 0};
const DependencyProperty kToviModalOrder{"ToviModalOrder", 15, 0};
const DependencyProperty kConsumedCommand{"ConsumedCommand", 16, 0};
const DependencyProperty kToviIsEnableInput{"ToviIsEnableInput", 17, 0};
const DependencyProperty kToviLayoutScale{"ToviLayoutScale", 18, MetaAffectsMeasure};
const DependencyProperty kToviModalGroup{"ToviModalGroup", 19, 0};
const DependencyProperty* const kRecords[] = {&kLeft,
                                              &kTop,
                                              &kToviLeftOffset,
                                              &kToviTopOffset,
                                              &kDragMode,
                                              &kResizeMode,
                                              &kDialogResult,
                                              &kOwner,
                                              &kIsActive,
                                              &kTitle,
                                              &kLogicalFocus,
                                              &kOwnedWindows,
                                              &kIsModal,
                                              &kToviStartupHorizontalAlignment,
                                              &kToviStartupVerticalAlignment,
                                              &kToviModalOrder,
                                              &kConsumedCommand,
                                              &kToviIsEnableInput,
                                              &kToviLayoutScale,
                                              &kToviModalGroup};
}  // namespace WindowRows

namespace AnchorElementRows {
const DependencyProperty kParent{"Parent", 1, 0};
const DependencyProperty* const kRecords[] = {&kParent};
}  // namespace AnchorElementRows

namespace StyleRows {
const DependencyProperty kToviIsAutoSetSkin{"ToviIsAutoSetSkin", 0, 0};
const DependencyProperty* const kRecords[] = {&kToviIsAutoSetSkin};
}  // namespace StyleRows

namespace ConditionRows {
const DependencyProperty kProperty{"Property", 0, 0};
const DependencyProperty kValue{"Value", 1, 0};
const DependencyProperty kToviOperator{"ToviOperator", 2, 0};
const DependencyProperty* const kRecords[] = {&kProperty, &kValue, &kToviOperator};
}  // namespace ConditionRows

}  // namespace

PropertyRecords GetDependencyObjectRecords() {
  return DependencyObjectRows::kRecords;
}

PropertyRecords GetVisualRecords() {
  return VisualRows::kRecords;
}

PropertyRecords GetUIElementRecords() {
  return UIElementRows::kRecords;
}

PropertyRecords GetFrameworkElementRecords() {
  return FrameworkElementRows::kRecords;
}

PropertyRecords GetControlRecords() {
  return ControlRows::kRecords;
}

PropertyRecords GetContentControlRecords() {
  return ContentControlRows::kRecords;
}

PropertyRecords GetContentLabelRecords() {
  return ContentLabelRows::kRecords;
}

PropertyRecords GetWindowRecords() {
  return WindowRows::kRecords;
}

PropertyRecords GetAnchorElementRecords() {
  return AnchorElementRows::kRecords;
}

PropertyRecords GetStyleRecords() {
  return StyleRows::kRecords;
}

PropertyRecords GetConditionRecords() {
  return ConditionRows::kRecords;
}

}  // namespace Tovi
