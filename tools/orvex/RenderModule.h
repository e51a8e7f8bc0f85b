#pragma once

// The entry point of the render module: `orvex render` with the tool's own arguments.
// Loaded by name, hence C linkage.
extern "C" int OrvexRenderMain(int argc, char** argv);

// The name the loader looks the entry point up by.
inline constexpr const char* kRenderEntryPoint = "OrvexRenderMain";

// The module's file name, in the folder of the executable.
inline constexpr const char* kRenderModuleName = "orvex-render.so";

// The usage of `orvex render`, also printed by the loader for --help without loading Qt.
inline constexpr const char* kRenderUsage =
    "Usage: orvex render [--pages RANGE] [--dpi N] [--rotate DEG] [--password PW] [--recorded]\n"
    "                    [-j N] [--timings] --out PATTERN FILE\n"
    "PATTERN holds %d for the page number (out/page-%d.png; a .ppm ending writes PPM).\n"
    "-j N (--jobs N) renders N pages at a time, 1 to 256 (default: the processors).\n"
    "--timings writes each page's time (rendering and writing) to standard error.\n"
    "--recorded records each page and replays the recording, as the reader and the printer draw.\n";
