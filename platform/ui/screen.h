// The screen's resolution.
#pragma once

// Logical pixels per inch of the primary screen, read once (96 without a screen); the
// views take it for their DpiX/DpiY and the codecs for images that state none.
int ScreenPixelsPerInchX();
int ScreenPixelsPerInchY();
