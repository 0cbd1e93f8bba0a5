// Bitmap rows hold blue, green, red; TIFF rows red, green, blue.
#pragma once

#include <cstdint>

// Writes the n pixels of s to d with the first and third byte of each exchanged.
// d may be s itself (the row is turned in place); otherwise the two must not overlap.
void SwapRedBlue(const uint8_t* s, uint8_t* d, int n);

// The same for rows that are not read again soon, such as those of a large image being
// decoded: d is written past the processor's caches, which spares reading each line of
// it in first. s and d must not overlap. The rows are in memory for other threads only
// after StreamedRowsDone, which is called once behind the last of them: waiting for the
// stores after each row costs about a quarter of the swap's time.
void SwapRedBlueStreaming(const uint8_t* s, uint8_t* d, int n);
void StreamedRowsDone();

// Writes the n grey values of s, each exclusive-ored with flip (0xFF turns g into
// 255 − g), to d as n pixels of three equal bytes. s and d must not overlap.
void SpreadGrey(const uint8_t* s, uint8_t* d, int n, uint8_t flip);
