// terrainmap's entry: checks each terrain description named as it streams in, then draws it as
// PNG or SVG (never into a terminal, which is told what the description holds instead) or lists
// the files it names, looked for and checked, or mends it (--fix); in a window of its own, a last
// line saying what happened, and of several descriptions, what they came to.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "port/decoder.h"
#include "port/entry.h"
#include "port/files.h"
#include "port/port.h"
#include "status/exit_status.h"
#include "terrainmap/console/alone.h"
#include "terrainmap/files/file_kind.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/file_list_text.h"
#include "terrainmap/fix/fix_file.h"
#include "terrainmap/input_source.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/run.h"
#include "terrainmap/terrain/terrain_listener.h"

namespace terrainmap::tool {

using port::Stream;

int Fail(const std::string& message) {
  std::string ignored;
  port::WriteText(Stream::kError, message, &ignored);
  return exit_status::kFailed;
}

int Done(bool written, const std::string& error, int status) {
  return written ? status : Fail("terrainmap: cannot write: " + error + "\n");
}

std::string ArgumentText(const port::Argument& arg) {
  return Names(NextUtf8).Show(port::NativeText(arg.path), 200);
}

std::string SourceText(const port::Argument* source) {
  return source == nullptr ? "standard input" : ArgumentText(*source);
}

std::string PathText(const port::NativeName& path, bool full) {
  return port::KeptWhole(
      Names(NextUtf8).Show(port::NativeText(full ? port::FullPath(path) : path), SIZE_MAX));
}

bool IsDescription(const std::vector<const port::Argument*>& sources,
                   const port::NativeName& path) {
  return std::any_of(sources.begin(), sources.end(), [&](const port::Argument* source) {
    return source == nullptr ? port::SameFileAsInput(path) : port::SameFile(path, source->path);
  });
}

Progress::Progress(const Run& run, uint64_t size) {
  if (run.to_console) {
    line_.emplace(size, [](std::string_view line) {
      std::string ignored;
      port::WriteText(Stream::kError, line, &ignored);
    });
  }
}

std::string NotADescription(const Run& run, const std::string& shown, std::string_view start) {
  const std::string_view kind = KindOfFile(start);
  if (kind.empty()) {
    return "";
  }
  const bool named = kind == "a Targa image" || kind == "an ASCII grid";
  return "terrainmap: " + shown + " is " + std::string(kind) + ", not a description" +
         (named ? ": a description names it; " : "; ") +
         (run.command_line.own_window ? "drop the description instead.\n"
                                      : "give the description instead.\n");
}

namespace {

// The folder an option gives, which must be one.
bool GivenFolder(const port::Argument* arg, std::optional<port::NativeName>* folder,
                 std::string* message) {
  if (arg == nullptr) {
    return true;
  }
  if (!port::IsFolder(arg->path)) {
    *message = "terrainmap: " + port::KeptWhole(ArgumentText(*arg)) + " is not a folder\n";
    return false;
  }
  *folder = arg->path;
  return true;
}

// Writes the files list and what could not be looked for; the status says whether every file
// was found and is as the description expects. source names the description when it is one of
// several.
int ListFiles(const Run& run, const FileList& list, const Folders& folders,
              std::string_view source) {
  const FileChecks checks = CheckFiles(list, folders, run.names, run.reading);
  // To a terminal the names as text; to a file or a pipe their bytes, for scripts.
  std::string error;
  const bool written = WriteFileList(
      list, checks, run.names, run.to_terminal,
      [&](std::string_view lines) {
        return run.to_terminal ? port::WriteText(Stream::kOutput, lines, &error)
                               : port::WriteLines(Stream::kOutput, lines, &error);
      },
      &run.code_page);
  std::string ignored;
  port::WriteText(Stream::kError,
                  FileListNotes(checks, list.files().size(),
                                run.command_line.own_window || run.several, source),
                  &ignored);
  return Done(written, error, checks.whole() ? exit_status::kWhole : exit_status::kFilesLacking);
}

// Opens the description source names (nullptr: standard input) into *input, and sets *shown to
// the name messages give it. Returns false when it cannot be read, having said so.
bool OpenDescription(const port::Argument* source, port::Input* input, std::string* shown) {
  *shown = port::KeptWhole(SourceText(source));
  std::string error;
  if (!input->Open(source == nullptr ? port::NativeName() : source->path, &error)) {
    Fail("terrainmap: cannot read " + *shown + ": " + error + "\n");
    return false;
  }
  return true;
}

// What a description dropped, or one of several named, whose names are no text of the code page
// it is read in, is told: the program reading it here opens no file by them.
std::string NoTextNote(const Run& run, const std::string& shown) {
  const std::string start = "terrainmap: " + shown + ": names that are not ASCII are read in " +
                            run.reading.encoding + ", and some are no text of it: ";
  if (run.command_line.own_window) {
    return start +
           "the description was written in another code page, and the program reading it here "
           "cannot open the files it names by them (README.txt, \"Names and the code page\", "
           "says what to do).\n";
  }
  return start +
         "when the description was written in another code page, name it with --encoding "
         "(such as 932 for Japanese, 1251 for Cyrillic).\n";
}

// The outcome of a description found not whole: its findings (or what it is when it is no
// description at all) said, then what picture_said says of its picture.
Outcome NotWhole(const Run& run, const std::string& shown, const Findings& findings,
                 std::string_view start, const std::function<std::string()>& picture_said) {
  if (const std::string said = NotADescription(run, shown, start); !said.empty()) {
    return {Fail(said), Came::kFindings};
  }
  const bool fix_said = std::any_of(findings.kept().begin(), findings.kept().end(),
                                    [](const Finding& finding) { return finding.mended_by_fix; });
  return {Fail(findings.Report() +
               (run.command_line.own_window || run.several
                    ? "terrainmap: " + shown + " is not whole, as the lines above say.\n"
                    : "") +
               picture_said()),
          Came::kFindings, fix_said};
}

// --terrain's options as the command line gives them.
surface::TerrainOptions TerrainOptionsOf(const Options& options) {
  surface::TerrainOptions terrain;
  terrain.tolerance = options.seam_tolerance;
  terrain.window = options.window;
  terrain.look = options.look == "shade"     ? surface::Look::kShade
                 : options.look == "texture" ? surface::Look::kTexture
                                             : surface::Look::kRelief;
  if (options.output != nullptr) {
    terrain.output = options.output->path;
  }
  return terrain;
}

// The way a description came out, by its status.
Outcome CameOut(int status) {
  return {status, status == exit_status::kWhole          ? Came::kWhole
                  : status == exit_status::kFilesLacking ? Came::kLacking
                                                         : Came::kFailed};
}

// Reads the description source names (nullptr: standard input), checks it, then draws it or
// lists its files.
Outcome CheckAndShow(const Run& run, const port::Argument* source) {
  std::string error, shown;
  port::Input input;
  if (!OpenDescription(source, &input, &shown)) {
    return {exit_status::kFailed, Came::kFailed};
  }
  InputSource description(input);
  Progress progress(run, input.size());
  WatchedSource watched(description, progress.line());
  Folders folders = run.given;
  if (source != nullptr) {
    folders.description = port::ParentFolder(source->path);
    folders.description_named = "the description's folder";
  }
  // The picture is collected only when it goes somewhere; a terminal hears what it holds, and
  // each of several descriptions gets its verdict.
  const PictureGoes goes =
      run.options.standard_output
          ? PictureGoes::kStandardOutput
          : WherePictureGoes(run.options.output != nullptr, run.command_line.own_window,
                             run.several, source != nullptr, run.to_terminal);
  const bool summed = run.to_terminal || run.several;
  Picture picture(run.names);
  Summary summary;
  FileList list;
  // A description dropped on the program, or one of several named, gets the terrain's picture
  // too, beside its own, when its elevation files are beside it.
  const bool dropped = (run.command_line.own_window || run.several) && source != nullptr &&
                       !run.options.terrain && !run.options.files;
  Folders beside = folders;
  beside.textures = beside.elevation = folders.description;
  surface::TerrainListener terrain(
      list, dropped ? beside : folders, run.names, run.reading,
      dropped ? surface::TerrainOptions() : TerrainOptionsOf(run.options));
  std::vector<Listener*> listeners;
  if (run.options.files) {
    listeners.push_back(&list);
  } else if (run.options.terrain || dropped) {
    listeners.push_back(&list);  // before the terrain, which looks its files up as it reads
    listeners.push_back(&terrain);
  }
  if (!run.options.files && !run.options.terrain) {
    if (goes != PictureGoes::kNowhere) {
      listeners.push_back(&picture);
    }
    if (summed) {
      listeners.push_back(&summary);
    }
  }
  FanOut listener(std::move(listeners));
  Findings findings;
  ReaderOptions reading;
  reading.names = &run.names;
  const bool read = Check(watched, &listener, reading, &findings, &error);
  progress.Erase();
  if (!read) {
    return {Fail("terrainmap: cannot read " + shown + ": " + error + "\n"), Came::kFailed};
  }
  if (!findings.empty()) {
    // What could be read is drawn all the same into the picture's file (-o, or beside the
    // description), its findings marked; standard output stays empty, as a script expects of a
    // description that is not whole. Drawing needs the terrain's size, from a sound header.
    const bool drawn =
        !run.options.files &&
        (goes == PictureGoes::kOutputFile || goes == PictureGoes::kBesideDescription) &&
        picture.Data().width > 0 && picture.Data().breadth > 0;
    return NotWhole(run, shown, findings, watched.start(), [&] {
      return drawn ? ShowNotWhole(run, goes, source, picture, findings, SourceText(source)) : "";
    });
  }
  if (run.options.files) {
    return CameOut(ListFiles(run, list, folders, run.several ? shown : ""));
  }
  if (run.options.terrain) {
    surface::TerrainResult result;
    surface::CheckTerrain(list, terrain, folders, run.names, run.reading, &result);
    return CameOut(ShowTerrain(run, source, shown, result));
  }
  const int status =
      ShowPicture(run, goes, source, picture, summed ? &summary : nullptr, SourceText(source));
  if (!dropped || status == exit_status::kFailed) {
    return CameOut(status);
  }
  if (!run.reading.given && NamesNoText(list, run.names)) {
    Fail(NoTextNote(run, shown));
  }
  surface::TerrainResult result;
  surface::CheckTerrain(list, terrain, beside, run.names, run.reading, &result);
  if (result.grids_read == 0) {
    return CameOut(status);  // its files are elsewhere: --terrain --dir DIR draws it
  }
  return CameOut(std::max(status, ShowTerrain(run, source, shown, result)));
}

// The words of the tally of several descriptions, as the run checks them.
CameWords TallyWords(const Options& options) {
  if (options.fix) {
    return {"mended whole", "", "with findings left", "not mended"};
  }
  if (options.files) {
    return {"with every file there", "with files missing or not as expected", "with findings",
            "that failed"};
  }
  if (options.terrain) {
    return {"with no seam or NODATA", "with seams, NODATA or grids not read", "with findings",
            "that failed"};
  }
  return {"whole", "whole but with seams or NODATA in their grids", "with findings", "that failed"};
}

// How many rows of a window the tally of several descriptions takes at most, so that it stays in
// view above the prompt that closes a window of its own.
constexpr size_t kTallyRows = 3;

// What a run in a window of its own says once after findings that end with what --fix does: what
// its user, who types no option, does instead.
constexpr std::string_view kFixByShortcut =
    "terrainmap: what a line above says --fix does is done by dropping the description on a "
    "shortcut to terrainmap.exe with --fix after it: README.txt says how to make one.\n";

}  // namespace
}  // namespace terrainmap::tool

const char kToolName[] = "terrainmap";

int ToolMain(const port::CommandLine& command_line) {
  using namespace terrainmap;
  using namespace terrainmap::tool;
  const Options options = ReadOptions(command_line.args);
  if (options.help) {
    std::string error;
    return Done(port::WriteText(Stream::kOutput, Usage(), &error), error, exit_status::kWhole);
  }
  // A usage error is said in its own words and a line naming --help, so that a small console
  // window keeps it in sight.
  if (!options.error.empty()) {
    return Fail("terrainmap: " + options.error + "\n" + HelpLine());
  }
  // Nobody pipes a description into a terminal: say how to give one rather than wait; started
  // on its own from Explorer, how descriptions are dropped on it first.
  if (options.sources.empty() && port::IsTerminal(Stream::kInput)) {
    return Fail(command_line.own_window
                    ? StartedAlone()
                    : "terrainmap: no description is named, and standard input is a terminal: "
                      "name one, as in terrainmap terrain.txt, or send one to standard input\n" +
                          HelpLine());
  }
  // -o - asks for the picture's bytes on standard output, which a terminal cannot show.
  if (options.standard_output && !options.files && port::IsTerminal(Stream::kOutput)) {
    return Fail(
        "terrainmap: -o - names standard output, a terminal here, where a picture is no use: "
        "give -o a file, or send standard output to a file or a pipe\n");
  }
  port::Decoder decoder;
  std::string error;
  if (!decoder.Open(options.encoding, &error)) {
    return Fail("terrainmap: " + error + "\n");
  }
  const Names names = decoder.is_open() ? Names([&decoder](std::string_view bytes, char32_t* c) {
    return decoder.Next(bytes, c);
  })
                                        : Names();
  const std::vector<const port::Argument*> sources =
      options.sources.empty() ? std::vector<const port::Argument*>{nullptr} : options.sources;
  // The description read from standard input is named as the file it reads.
  if (options.output != nullptr && IsDescription(sources, options.output->path)) {
    const port::Argument& named = sources[0] != nullptr ? *sources[0] : *options.output;
    return Fail("terrainmap: -o names the description itself; give " +
                std::string(options.fix ? "the mended description" : "the picture") +
                " a file of its own, such as " +
                PathText(options.fix       ? FixedName(named.path, 1)
                         : options.terrain ? TerrainBeside(named, FormatOf(options, true))
                                           : PictureBeside(named, FormatOf(options, true)),
                         false) +
                "\n");
  }
  port::Encoder encoder;
  if (options.fix && !encoder.Open(options.encoding, &error)) {
    return Fail("terrainmap: " + error + "\n");
  }
  Folders given;
  if (!GivenFolder(options.texture_dir, &given.textures, &error) ||
      !GivenFolder(options.elevation_dir, &given.elevation, &error)) {
    return Fail(error);
  }
  NameReading reading;
  reading.encoding = decoder.name();
  reading.given = !options.encoding.empty();
  if (reading.given && !decoder.IsPlatformEncoding()) {
    reading.platform = command_line.encoding.name;
  }
  const Run run{command_line,
                options,
                names,
                decoder,
                reading,
                given,
                sources,
                sources.size() > 1,
                port::IsTerminal(Stream::kOutput),
                port::IsTerminal(Stream::kError)};
  // Each in turn; the worst status is the run's. A stop held while the file of the one before
  // was put in place and told of ends the run before the next is read.
  int status = exit_status::kWhole;
  bool fix_said = false;
  Tally tally;
  for (const port::Argument* source : sources) {
    if (source != sources.front()) {
      port::LetStopsIn();
    }
    const Outcome outcome = options.fix ? Mend(run, source, encoder) : CheckAndShow(run, source);
    status = std::max(status, outcome.status);
    fix_said = fix_said || outcome.fix_said;
    if (source != nullptr) {
      tally.Add(Names(NextUtf8).Show(port::NativeText(port::FileNameOf(source->path)), 200),
                outcome.came);
    }
  }
  std::string closing;
  if (fix_said && command_line.own_window) {
    closing += kFixByShortcut;
  }
  if (run.several) {
    closing += tally.Text(TallyWords(options), kTallyRows);
  }
  if (!closing.empty()) {
    std::string ignored;
    port::WriteText(Stream::kError, closing, &ignored);
  }
  return status;
}
