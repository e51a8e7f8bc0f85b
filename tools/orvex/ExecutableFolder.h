#pragma once

#include <filesystem>

// Built into the tool and into its render module.
namespace CommandSupport {

// The folder of the running executable, where its module and the CMap folder are installed;
// empty when the system does not say.
std::filesystem::path ExecutableFolder();

}  // namespace CommandSupport
