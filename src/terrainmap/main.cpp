// terrainmap's entry: checks each terrain description named as it streams in, then draws it as
// PNG or SVG (never into a terminal, which is told what the description holds instead) or lists
// the files it names, looked for and checked, or mends it (--fix); in a window of its own, a last
// line saying what happened.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "port/decoder.h"
#include "port/entry.h"
#include "port/files.h"
#include "port/port.h"
#include "port/replacement.h"
#include "status/exit_status.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/file_list_text.h"
#include "terrainmap/fix/fix_file.h"
#include "terrainmap/input_source.h"
#include "terrainmap/options.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/png/png_writer.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/picture/svg/svg_writer.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/summary.h"
#include "terrainmap/terrain/terrain_listener.h"
#include "terrainmap/terrain/terrain_run.h"
#include "terrainmap/terrain/terrain_scene.h"
#include "terrainmap/terrain/terrain_words.h"

namespace {

using port::Stream;

int Fail(const std::string& message) {
  std::string ignored;
  port::WriteText(Stream::kError, message, &ignored);
  return exit_status::kFailed;
}

int Done(bool written, const std::string& error, int status) {
  return written ? status : Fail("terrainmap: cannot write: " + error + "\n");
}

// An argument as text for people.
std::string ArgumentText(const port::Argument& arg) {
  return terrainmap::Names(terrainmap::NextUtf8).Show(port::NativeText(arg.path), 200);
}

// A file's path as text for people, kept whole on its line: in a window of its own (full), with
// its folders, as whoever reads it typed none of it.
std::string PathText(const port::NativeName& path, bool full) {
  return port::KeptWhole(terrainmap::Names(terrainmap::NextUtf8)
                             .Show(port::NativeText(full ? port::FullPath(path) : path), SIZE_MAX));
}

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

// What every description of one run shares.
struct Run {
  const port::CommandLine& command_line;
  const terrainmap::Options& options;
  const terrainmap::Names& names;
  const port::Decoder& code_page;                     // the one names are read in
  terrainmap::NameReading reading;                    // the same, as the notes speak of it
  const terrainmap::Folders& given;                   // the folders given on the command line
  const std::vector<const port::Argument*>& sources;  // the descriptions; nullptr: standard input
  bool several;                                       // more than one description is named
  bool to_terminal;                                   // standard output is a terminal
};

// Whether path names one of the descriptions sources names, or the file standard input reads
// (nullptr), however it names it: never a file written.
bool IsDescription(const std::vector<const port::Argument*>& sources,
                   const port::NativeName& path) {
  return std::any_of(sources.begin(), sources.end(), [&](const port::Argument* source) {
    return source == nullptr ? port::SameFileAsInput(path) : port::SameFile(path, source->path);
  });
}

// Writes drawn to path whole, unless path names a description the run reads; else returns
// false with the cause in *error.
bool WriteWhole(const Run& run, const port::NativeName& path, const std::string& drawn,
                std::string* error) {
  if (IsDescription(run.sources, path)) {
    *error = "is a description this run reads";
    return false;
  }
  port::Replacement file(path);
  return file.Write(drawn.data(), drawn.size(), error) && file.Commit(error);
}

// Writes the files list and what could not be looked for; the status says whether every file
// was found and is as the description expects. source names the description when it is one of
// several.
int ListFiles(const Run& run, const terrainmap::FileList& list, const terrainmap::Folders& folders,
              std::string_view source) {
  const terrainmap::FileChecks checks =
      terrainmap::CheckFiles(list, folders, run.names, run.reading);
  // To a terminal the names as text; to a file or a pipe their bytes, for scripts.
  std::string error;
  const bool written = terrainmap::WriteFileList(
      list, checks, run.names, run.to_terminal,
      [&](std::string_view lines) {
        return run.to_terminal ? port::WriteText(Stream::kOutput, lines, &error)
                               : port::WriteLines(Stream::kOutput, lines, &error);
      },
      &run.code_page);
  std::string ignored;
  port::WriteText(Stream::kError,
                  terrainmap::FileListNotes(checks, list.files().size(),
                                            run.command_line.own_window || run.several, source),
                  &ignored);
  return Done(written, error, checks.whole() ? exit_status::kWhole : exit_status::kFilesLacking);
}

// The extension of a picture of format.
std::string_view Extension(terrainmap::PictureFormat format) {
  return format == terrainmap::PictureFormat::kPng ? ".png" : ".svg";
}

// The picture's file beside the description NAME.txt: NAME and the picture's extension.
port::NativeName PictureBeside(const port::Argument& source, terrainmap::PictureFormat format) {
  const std::string_view extension = Extension(format);
  return port::BesideWithExtension(source.path,
                                   port::NativeName(extension.begin(), extension.end()));
}

// The command that saves the picture of the description source names (nullptr: standard input)
// as format, on a line of its own, whole, as the shell takes it back.
std::string SaveCommand(const port::Argument* source, terrainmap::PictureFormat format) {
  if (source == nullptr) {
    return port::KeptWhole("terrainmap -o terrain" + std::string(Extension(format)) + " -") + "\n";
  }
  const std::string description = port::NativeText(source->path);
  return port::KeptWhole("terrainmap -o " +
                         port::ShellQuoted(port::NativeText(PictureBeside(*source, format))) +
                         (description.starts_with('-') ? " -- " : " ") +
                         port::ShellQuoted(description)) +
         "\n";
}

// The picture of what picture collected, read from source (its name as text), as format.
std::string Drawn(const terrainmap::Picture& picture, const std::string& source,
                  terrainmap::PictureFormat format) {
  const terrainmap::scene::Scene scene = terrainmap::scene::SceneOf(picture.Data(), source);
  return format == terrainmap::PictureFormat::kPng ? terrainmap::png::PngOf(scene)
                                                   : terrainmap::svg::SvgOf(scene);
}

// Saves the picture beside the description source, or, when its folder cannot take it (a CD, a
// read-only share), in the user's documents folder. Returns what is said of it, and into *status
// whether it was saved. In a window of its own, a PNG is said to open with a double click.
std::string SaveBeside(const Run& run, const port::NativeName& beside, const std::string& drawn,
                       terrainmap::PictureFormat format, int* status) {
  const bool full = run.command_line.own_window;
  const std::string open =
      full && format == terrainmap::PictureFormat::kPng ? "; double-click it to see it.\n" : "\n";
  std::string error;
  if (WriteWhole(run, beside, drawn, &error)) {
    return "The picture is saved in " + PathText(beside, full) + open;
  }
  const std::string not_beside = PathText(beside, full) + ": " + error;
  const std::optional<port::NativeName> documents = port::DocumentsFolder();
  std::string elsewhere;
  if (documents) {
    const port::NativeName there = port::InFolder(*documents, beside);
    if (WriteWhole(run, there, drawn, &error)) {
      return "The picture cannot be saved beside the description (" + not_beside +
             "), so it is saved in your documents folder: " + PathText(there, true) + open;
    }
    elsewhere = "; in your documents folder, " + PathText(there, true) + ": " + error;
  }
  *status = exit_status::kFailed;
  return "terrainmap: the picture could not be saved: beside the description, " + not_beside +
         elsewhere + ".\n" +
         (run.command_line.own_window
              ? "To have it, copy the description to a folder you can write to and drop it on "
                "the program there.\n"
              : "To save it elsewhere, give it a file with -o FILE.\n");
}

// Draws the picture of a whole description (read from source, its name as text) where it goes,
// after what a terminal is told the description holds (summary, when one was kept).
int ShowPicture(const Run& run, terrainmap::PictureGoes goes, const port::Argument* source,
                const terrainmap::Picture& picture, const terrainmap::Summary* summary,
                const std::string& source_text) {
  std::string error;
  const terrainmap::PictureFormat format =
      FormatOf(run.options, goes == terrainmap::PictureGoes::kBesideDescription);
  if (goes == terrainmap::PictureGoes::kStandardOutput) {
    const std::string drawn = Drawn(picture, source_text, format);
    return Done(port::WriteAll(Stream::kOutput, drawn.data(), drawn.size(), &error), error,
                exit_status::kWhole);
  }
  // The verdict first, whatever becomes of the picture.
  const std::string shown = port::KeptWhole(source_text);
  std::string verdict;
  if (run.several) {
    verdict = summary->Verdict(shown) + "\n";
  } else if (summary != nullptr) {
    verdict = summary->Text(shown);
  }
  int status = exit_status::kWhole;
  std::string where;
  if (goes == terrainmap::PictureGoes::kNowhere) {
    where = (source == nullptr ? "To save the picture, give a file for it:\n"
                               : "To save the picture:\n") +
            SaveCommand(source, FormatOf(run.options, true));
  } else if (goes == terrainmap::PictureGoes::kBesideDescription) {
    where = SaveBeside(run, PictureBeside(*source, format), Drawn(picture, source_text, format),
                       format, &status);
  } else if (!WriteWhole(run, run.options.output->path, Drawn(picture, source_text, format),
                         &error)) {
    where = "terrainmap: cannot write " +
            PathText(run.options.output->path, run.command_line.own_window) + ": " + error + "\n";
    status = exit_status::kFailed;
  } else {
    where = "The picture is saved in " +
            PathText(run.options.output->path, run.command_line.own_window) + "\n";
  }
  // Without a terminal to tell, only a failure is said; a failure goes to standard error, after
  // the verdict.
  const bool saved = status == exit_status::kWhole;
  const std::string told = verdict.empty() ? "" : verdict + (saved ? where : "");
  if (!told.empty() && !port::WriteText(Stream::kOutput, told, &error)) {
    return Done(false, error, status);
  }
  return saved ? status : Fail(where);
}

// The description source names as text (nullptr: standard input).
std::string SourceText(const port::Argument* source) {
  return source == nullptr ? "standard input" : ArgumentText(*source);
}

// The terrain's picture beside the description NAME.txt: NAME.terrain.png (or .svg).
port::NativeName TerrainBeside(const port::Argument& source, terrainmap::PictureFormat format) {
  const std::string extension = ".terrain" + std::string(Extension(format));
  return port::BesideWithExtension(source.path,
                                   port::NativeName(extension.begin(), extension.end()));
}

// --terrain's options as the command line gives them.
terrainmap::surface::TerrainOptions TerrainOptionsOf(const terrainmap::Options& options) {
  terrainmap::surface::TerrainOptions terrain;
  terrain.tolerance = options.seam_tolerance;
  terrain.window = options.window;
  terrain.look = options.look == "shade"     ? terrainmap::surface::Look::kShade
                 : options.look == "texture" ? terrainmap::surface::Look::kTexture
                                             : terrainmap::surface::Look::kRelief;
  if (options.output != nullptr) {
    terrain.output = options.output->path;
  }
  return terrain;
}

// What --terrain found (result) told on standard error, and its picture drawn where it goes;
// returns the status: 0 no seam and no NODATA, 1 seams, NODATA or files not read, 2 a picture
// that cannot be saved.
int ShowTerrain(const Run& run, const port::Argument* source, const std::string& shown,
                const terrainmap::surface::TerrainResult& result) {
  std::string told;
  const std::string prefix = run.several || run.command_line.own_window ? shown + ": " : "";
  for (const std::string& file : result.files) {
    told += "terrainmap: " + prefix + file + "\n";
  }
  for (const std::string& note : result.notes) {
    told += "terrainmap: " + prefix + "note: " + note + "\n";
  }
  for (const terrainmap::Finding& note : result.line_notes) {
    told += std::to_string(note.line) + ": " + note.what + "\n";
  }
  told += result.findings.Report();
  told += "terrainmap: " + shown +
          (result.whole
               ? ": no seam steps over " + terrainmap::surface::Feet(run.options.seam_tolerance) +
                     ", no grid holds NODATA, every file was read.\n"
               : ": the terrain's files do not make it whole, as the lines above say.\n");
  std::string error;
  port::WriteText(Stream::kError, told, &error);
  const terrainmap::PictureGoes goes =
      terrainmap::WherePictureGoes(run.options.output != nullptr, run.command_line.own_window,
                                   run.several, source != nullptr, run.to_terminal);
  const terrainmap::PictureFormat format =
      FormatOf(run.options, goes == terrainmap::PictureGoes::kBesideDescription);
  const int found = result.whole ? exit_status::kWhole : exit_status::kFilesLacking;
  const auto drawn = [&] {
    const terrainmap::scene::Scene scene =
        terrainmap::surface::TerrainSceneOf(result, SourceText(source), run.options.seam_tolerance,
                                            format == terrainmap::PictureFormat::kSvg);
    return format == terrainmap::PictureFormat::kPng
               ? terrainmap::png::PngOf(scene, terrainmap::png::Effort::kFast)
               : terrainmap::svg::SvgOf(scene);
  };
  std::string where;
  int status = found;
  switch (goes) {
    case terrainmap::PictureGoes::kStandardOutput: {
      const std::string bytes = drawn();
      return Done(port::WriteAll(Stream::kOutput, bytes.data(), bytes.size(), &error), error,
                  found);
    }
    case terrainmap::PictureGoes::kNowhere:
      where =
          "To save the picture:\n" +
          (source == nullptr
               ? port::KeptWhole("terrainmap --terrain -o terrain.terrain.png -") + "\n"
               : port::KeptWhole("terrainmap --terrain -o " +
                                 port::ShellQuoted(port::NativeText(
                                     TerrainBeside(*source, terrainmap::PictureFormat::kPng))) +
                                 (port::NativeText(source->path).starts_with('-') ? " -- " : " ") +
                                 port::ShellQuoted(port::NativeText(source->path))) +
                     "\n");
      break;
    case terrainmap::PictureGoes::kBesideDescription:
      where = SaveBeside(run, TerrainBeside(*source, format), drawn(), format, &status);
      break;
    case terrainmap::PictureGoes::kOutputFile:
      if (!result.output_read.empty()) {
        // Never an input: -o naming a grid or a texture the description names, there or not.
        where = "terrainmap: -o names " + result.output_read +
                ", which this run reads: give the picture a file of its own, such as " +
                (source == nullptr ? std::string("terrain.terrain.png")
                                   : PathText(TerrainBeside(*source, format), false)) +
                "\n";
        status = exit_status::kFailed;
      } else if (WriteWhole(run, run.options.output->path, drawn(), &error)) {
        where = "The picture is saved in " +
                PathText(run.options.output->path, run.command_line.own_window) + "\n";
      } else {
        where = "terrainmap: cannot write " +
                PathText(run.options.output->path, run.command_line.own_window) + ": " + error +
                "\n";
        status = exit_status::kFailed;
      }
      break;
  }
  if (status == exit_status::kFailed) {
    return Fail(where);
  }
  if (run.to_terminal || run.command_line.own_window ||
      goes == terrainmap::PictureGoes::kBesideDescription) {
    port::WriteText(Stream::kOutput, where, &error);
  }
  return status;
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

// Mends the description source names (nullptr: standard input) into the file of -o, or beside
// it (NAME.fixed.txt) in a window of its own or when several are named, then reads what it
// wrote; says what it mended and what remains.
int Mend(const Run& run, const port::Argument* source, const port::Encoder& encoder) {
  const bool beside = run.options.output == nullptr;
  if (beside && (source == nullptr || !(run.command_line.own_window || run.several))) {
    return Fail(
        "terrainmap: --fix writes the mended description to a file of its own: give it with "
        "-o FILE\n" +
        terrainmap::Usage());
  }
  std::string error, shown;
  port::Input input;
  if (!OpenDescription(source, &input, &shown)) {
    return exit_status::kFailed;
  }
  terrainmap::InputSource description(input);
  terrainmap::FixFile target(
      beside ? source->path : run.options.output->path,
      beside ? terrainmap::FixFileKind::kBeside : terrainmap::FixFileKind::kGiven);
  const bool full = run.command_line.own_window;
  if (!target.named()) {
    return Fail("terrainmap: " + shown + " is not mended: every name beside it from " +
                PathText(terrainmap::FixedName(source->path, 1), full) + " to " +
                PathText(terrainmap::FixedName(source->path, terrainmap::kFixedNames), full) +
                " is taken\n");
  }
  terrainmap::FixOptions fixing;
  fixing.reading.names = &run.names;
  fixing.encoding = {[&encoder](std::u32string_view text, std::string* out, size_t* unplaced) {
                       return encoder.Encode(text, out, unplaced);
                     },
                     encoder.name()};
  fixing.name = shown;
  terrainmap::FixReport report;
  if (terrainmap::Fix(description, target, fixing, &report, &error) !=
      terrainmap::FixOutcome::kMended) {
    return Fail("terrainmap: " + error + "\n");
  }
  std::string ignored;
  port::WriteText(Stream::kError,
                  terrainmap::FixMessages(report, shown, PathText(target.path(), full)), &ignored);
  return report.findings.empty() ? exit_status::kWhole : exit_status::kFailed;
}

// Reads the description source names (nullptr: standard input), checks it, then draws it or
// lists its files.
int CheckAndShow(const Run& run, const port::Argument* source) {
  std::string error, shown;
  port::Input input;
  if (!OpenDescription(source, &input, &shown)) {
    return exit_status::kFailed;
  }
  terrainmap::InputSource description(input);
  terrainmap::Folders folders = run.given;
  if (source != nullptr) {
    folders.description = port::ParentFolder(source->path);
    folders.description_named = "the description's folder";
  }
  // The picture is collected only when it goes somewhere; a terminal hears what it holds, and
  // each of several descriptions gets its verdict.
  const terrainmap::PictureGoes goes =
      terrainmap::WherePictureGoes(run.options.output != nullptr, run.command_line.own_window,
                                   run.several, source != nullptr, run.to_terminal);
  const bool summed = run.to_terminal || run.several;
  terrainmap::Picture picture(run.names);
  terrainmap::Summary summary;
  terrainmap::FileList list;
  // A description dropped on the program, or one of several named, gets the terrain's picture
  // too, beside its own, when its elevation files are beside it.
  const bool dropped = (run.command_line.own_window || run.several) && source != nullptr &&
                       !run.options.terrain && !run.options.files;
  terrainmap::Folders beside = folders;
  beside.textures = beside.elevation = folders.description;
  terrainmap::surface::TerrainListener terrain(
      list, dropped ? beside : folders, run.names, run.reading,
      dropped ? terrainmap::surface::TerrainOptions() : TerrainOptionsOf(run.options));
  std::vector<terrainmap::Listener*> listeners;
  if (run.options.files) {
    listeners.push_back(&list);
  } else if (run.options.terrain || dropped) {
    listeners.push_back(&list);  // before the terrain, which looks its files up as it reads
    listeners.push_back(&terrain);
  }
  if (!run.options.files && !run.options.terrain) {
    if (goes != terrainmap::PictureGoes::kNowhere) {
      listeners.push_back(&picture);
    }
    if (summed) {
      listeners.push_back(&summary);
    }
  }
  terrainmap::FanOut listener(std::move(listeners));
  terrainmap::Findings findings;
  terrainmap::ReaderOptions reading;
  reading.names = &run.names;
  if (!terrainmap::Check(description, &listener, reading, &findings, &error)) {
    return Fail("terrainmap: cannot read " + shown + ": " + error + "\n");
  }
  if (!findings.empty()) {
    return Fail(findings.Report() +
                (run.command_line.own_window || run.several
                     ? "terrainmap: " + shown + " is not whole, as the lines above say.\n"
                     : ""));
  }
  if (run.options.files) {
    return ListFiles(run, list, folders, run.several ? shown : "");
  }
  if (run.options.terrain) {
    terrainmap::surface::TerrainResult result;
    terrainmap::surface::CheckTerrain(list, terrain, folders, run.names, run.reading, &result);
    return ShowTerrain(run, source, shown, result);
  }
  const int status =
      ShowPicture(run, goes, source, picture, summed ? &summary : nullptr, SourceText(source));
  if (!dropped || status == exit_status::kFailed) {
    return status;
  }
  terrainmap::surface::TerrainResult result;
  terrainmap::surface::CheckTerrain(list, terrain, beside, run.names, run.reading, &result);
  if (result.grids_read == 0) {
    return status;  // its files are elsewhere: --terrain --dir DIR draws it
  }
  return std::max(status, ShowTerrain(run, source, shown, result));
}

}  // namespace

const char kToolName[] = "terrainmap";

int ToolMain(const port::CommandLine& command_line) {
  const terrainmap::Options options = terrainmap::ReadOptions(command_line.args);
  if (options.help) {
    std::string error;
    return Done(port::WriteText(Stream::kOutput, terrainmap::Usage(), &error), error,
                exit_status::kWhole);
  }
  if (!options.error.empty()) {
    return Fail("terrainmap: " + options.error + "\n" + terrainmap::Usage());
  }
  // Nobody pipes a description into a terminal: say how to give one rather than wait.
  if (options.sources.empty() && port::IsTerminal(Stream::kInput)) {
    return Fail(terrainmap::Usage());
  }
  port::Decoder decoder;
  std::string error;
  if (!decoder.Open(options.encoding, &error)) {
    return Fail("terrainmap: " + error + "\n");
  }
  const terrainmap::Names names =
      decoder.is_open() ? terrainmap::Names([&decoder](std::string_view bytes, char32_t* c) {
        return decoder.Next(bytes, c);
      })
                        : terrainmap::Names();
  const std::vector<const port::Argument*> sources =
      options.sources.empty() ? std::vector<const port::Argument*>{nullptr} : options.sources;
  // The description read from standard input is named as the file it reads.
  if (options.output != nullptr && IsDescription(sources, options.output->path)) {
    const port::Argument& named = sources[0] != nullptr ? *sources[0] : *options.output;
    return Fail("terrainmap: -o names the description itself; give " +
                std::string(options.fix ? "the mended description" : "the picture") +
                " a file of its own, such as " +
                PathText(options.fix       ? terrainmap::FixedName(named.path, 1)
                         : options.terrain ? TerrainBeside(named, FormatOf(options, true))
                                           : PictureBeside(named, FormatOf(options, true)),
                         false) +
                "\n");
  }
  port::Encoder encoder;
  if (options.fix && !encoder.Open(options.encoding, &error)) {
    return Fail("terrainmap: " + error + "\n");
  }
  terrainmap::Folders given;
  if (!GivenFolder(options.texture_dir, &given.textures, &error) ||
      !GivenFolder(options.elevation_dir, &given.elevation, &error)) {
    return Fail(error);
  }
  terrainmap::NameReading reading;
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
                port::IsTerminal(Stream::kOutput)};
  // Each in turn; the worst status is the run's. A stop held while the file of the one before
  // was put in place and told of ends the run before the next is read.
  int status = exit_status::kWhole;
  for (const port::Argument* source : sources) {
    if (source != sources.front()) {
      port::LetStopsIn();
    }
    status = std::max(status, options.fix ? Mend(run, source, encoder) : CheckAndShow(run, source));
  }
  return status;
}
