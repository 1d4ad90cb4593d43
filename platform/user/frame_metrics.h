// Sizes of the non-client area in the original look, in pixels. The frame
// painter, hit-testing, GetSystemMetrics and the windows the platform lays
// out itself (popup menus, message boxes) all read them from here.
#pragma once

namespace user::frame {

constexpr int kBorder = 1;      // the line of WS_BORDER
constexpr int kThick = 4;       // thick, dialog and modal frames
constexpr int kCaption = 19;    // caption band under the top frame, its bottom line included
constexpr int kScrollBar = 17;  // scroll bar width and arrow size
constexpr int kBox = 18;        // system-menu and size boxes

}  // namespace user::frame
