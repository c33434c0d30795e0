#pragma once

namespace Globe {

// The enumerations of the symbols and of placement; their values are part of the API.

enum class SurfacePlacement { Draped = 0, Absolute = 1, Relative = 2 };

enum class SimpleMarkerSymbolStyle {
    Circle = 0,
    Cross = 1,
    Diamond = 2,
    Square = 3,
    Triangle = 4,
    X = 5
};

enum class SimpleLineSymbolStyle {
    Dash = 0,
    DashDot = 1,
    DashDotDot = 2,
    Dot = 3,
    Null = 4,
    Solid = 5
};

enum class HorizontalAlignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

enum class VerticalAlignment { Top = 0, Bottom = 1, Middle = 2, Baseline = 3 };

} // namespace Globe
