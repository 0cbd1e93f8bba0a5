// The screen's resolution.
#pragma once

// Logical pixels per inch of the primary screen, read once (96 without a screen, or
// where it reports none); the views take it for their DpiX/DpiY and the codecs for
// images that state none.
int ScreenDpiX();
int ScreenDpiY();
