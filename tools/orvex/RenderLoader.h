#pragma once

// Runs `orvex render` from the render module beside the executable; exits 1 with a message
// when the module cannot be loaded.
int RunRenderFromModule(int argc, char** argv);
