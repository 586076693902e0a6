/*
 * The frame is cleared before the panel because its rectangle covers the panel too; what stays
 * visible of it is the border.
 */
#include "reader/draw_box.h"

#include "dos/services.h"

void drawBox(const Box& box)
{
    setTextWindow(box.frame.left, box.frame.top, box.frame.right, box.frame.bottom);
    setTextBackground(box.frameBackground);
    clearWindow();
    setTextWindow(box.panel.left, box.panel.top, box.panel.right, box.panel.bottom);
    setTextColor(box.panelColours.foreground);
    setTextBackground(box.panelColours.background);
    clearWindow();
}
