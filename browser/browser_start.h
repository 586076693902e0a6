// The page's side assembled: the page's terminal shows the screen and sends
// the keys, a saved file is offered as a download, and the page reads where
// the reader is.
#pragma once

// Sets the console up on the page. Once per process.
void startBrowserSide();
