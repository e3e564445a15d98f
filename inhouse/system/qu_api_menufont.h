#pragma once

// The application's menu font size in points (menus and menu bars).
int GetMenuFontSize();
void SetMenuFontSize(int FontSize);
