#pragma once
// Writes a cairo image surface as an 8-bit RGBA PNG with fixed settings
// (no time or text chunks, the given zlib compression level), so the same
// pixels always give the same bytes.
#include <cairo.h>

#include <string>

bool WritePng(cairo_surface_t* surface, const std::string& path, int compressionLevel = 9);
