#include "RenderCommand.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "ExecutableFolder.h"
#include "Options.h"
#include "PageRange.h"
#include "PagesFound.h"
#include "ParallelRender.h"
#include "RenderModule.h"
#include "RenderSettings.h"
#include "kvPDFDoc.h"
#include "kvPaintThread.h"

namespace {

constexpr double kDefaultDpi = 150;
// The exit status of a thread count out of range.
constexpr int kBadJobs = 2;

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && ptr == text.data() + text.size();
}

// Without -j, as many threads as the machine has processors.
int DefaultJobs() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u,
                                     static_cast<unsigned>(ParallelRender::kMaxJobs)));
}

// The -j option; nullopt (after a message) when it is not a count from 1 to kMaxJobs.
std::optional<int> JobsOption(const Options& options) {
  auto text = options.Value("jobs");
  if (!text) return DefaultJobs();
  int jobs = 0;
  if (!ParseNumber(*text, jobs) || jobs < 1 || jobs > ParallelRender::kMaxJobs) {
    std::cerr << "orvex render: bad thread count '" << *text << "' (1 to "
              << ParallelRender::kMaxJobs << ")\n";
    return std::nullopt;
  }
  return jobs;
}

// The settings from the options; nullopt (after a message) when one is malformed.
std::optional<RenderSettings> SettingsOption(const Options& options) {
  RenderSettings settings;
  settings.Dpi = kDefaultDpi;
  if (auto text = options.Value("dpi");
      text && (!ParseNumber(*text, settings.Dpi) || settings.Dpi <= 0 || settings.Dpi > 2400)) {
    std::cerr << "orvex render: bad resolution '" << *text << "'\n";
    return std::nullopt;
  }
  double rotate = 0;
  if (auto text = options.Value("rotate");
      text && (!ParseNumber(*text, rotate) || std::fmod(rotate, 90) != 0)) {
    std::cerr << "orvex render: the rotation must be a multiple of 90\n";
    return std::nullopt;
  }
  settings.Rotation = static_cast<int>(std::fmod(rotate, 360));
  if (settings.Rotation < 0) settings.Rotation += 360;
  settings.Recorded = options.Flag("recorded");
  settings.Timings = options.Flag("timings");
  settings.Pattern = *options.Value("out");
  return settings;
}

// Opens the file named on the command line with the --password option (one try); false
// after a message when it cannot be opened.
bool OpenDocument(TkvPDFDocument& document, const Options& options) {
  try {
    document.SetCMapFolder((CommandSupport::ExecutableFolder() / "cmaps").string());
    std::string password = options.Value("password").value_or("");
    bool asked = false;
    document.OnPassword = [&](TkvCustomPDFDocument&, std::string& answer, bool& carryOn, int) {
      answer = password;
      carryOn = !asked;  // one try with the password given
      asked = true;
    };
    if (!document.LoadFromFile(options.Operands()[0])) {
      std::cerr << "Encrypted PDF: Password required for loading\n";
      return false;
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  Options options(argc, argv, 2, {"pages", "dpi", "rotate", "password", "out", "jobs"},
                  {"recorded", "timings"}, {{"-j", "jobs"}});
  if (!options.Ok() || options.Operands().size() != 1 || !options.Value("out")) {
    if (!options.Ok()) std::cerr << "orvex render: " << options.Error() << "\n";
    std::cerr << kRenderUsage;
    return 1;
  }
  std::optional<int> jobs = JobsOption(options);
  if (!jobs) return kBadJobs;
  std::optional<RenderSettings> settings = SettingsOption(options);
  if (!settings) return 1;
  PageRange range = PageRange::All();
  if (auto text = options.Value("pages")) {
    auto parsed = PageRange::Parse(*text);
    if (!parsed) {
      std::cerr << "orvex render: bad page range '" << *text << "'\n";
      return 1;
    }
    range = *parsed;
  }

  TkvPaintThread::StartEarly();
  TkvPDFDocument document;
  if (!OpenDocument(document, options)) return 1;
  ParallelRender render(document, *settings, std::cerr);
  bool failed = render.Run(range.Pages(CommandSupport::PagesFound(document)), *jobs);
  bool missing = CommandSupport::ReportPagesNotFound(document, range, "render");
  return failed || missing ? 1 : 0;
}
