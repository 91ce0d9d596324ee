#pragma once
// Writes a cairo image surface (premultiplied ARGB) as an 8-bit straight
// RGBA PNG through the tools' one PNG writer, at the given zlib level.
#include <cairo.h>

#include <string>

bool WritePng(cairo_surface_t* surface, const std::string& path, int compressionLevel = 9);
