// Where terrainmap's pictures go and what is said of them: to the file of -o, to standard output,
// beside the description under a name nothing is at (else in the documents folder), or to a
// terminal, which is told the command that saves it.
#include <functional>
#include <string>

#include "port/files.h"
#include "port/replacement.h"
#include "status/exit_status.h"
#include "terrainmap/picture/png/png_writer.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/picture/svg/svg_writer.h"
#include "terrainmap/run.h"
#include "terrainmap/terrain/terrain_scene.h"
#include "terrainmap/terrain/terrain_words.h"

namespace terrainmap::tool {
namespace {

using port::Stream;

// How many names a picture saved beside its description tries: NAME.png, then NAME-2.png to
// NAME-99.png, as --fix tries NAME.fixed.txt and on.
constexpr int kPictureNames = 99;

// Names for a picture beside a description, the n-th from 1.
using Names = std::function<port::NativeName(int n)>;

// The extension of a picture of format.
std::string_view Extension(PictureFormat format) {
  return format == PictureFormat::kPng ? ".png" : ".svg";
}

// The n-th name beside the description source with extension (".png", ".terrain.png"): the
// extension itself, then its number before the last dot (NAME-2.png, NAME.terrain-2.png).
port::NativeName NumberedBeside(const port::Argument& source, std::string_view extension, int n) {
  std::string numbered(extension);
  if (n > 1) {
    const size_t dot = numbered.rfind('.');
    numbered.insert(dot, std::to_string(n));
    numbered.insert(dot, 1, '-');
  }
  return port::BesideWithExtension(source.path, port::NativeName(numbered.begin(), numbered.end()));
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

// Whether something is at path: a file, a folder, or a device no new file can be put at.
bool Taken(const port::NativeName& path) {
  return port::IsFile(path) || port::IsFolder(path) || port::IsDevice(path);
}

// The first of the names from n on that nothing is at; kPictureNames + 1 when every one is taken.
int FreeName(const Names& names, int n) {
  while (n <= kPictureNames && Taken(names(n))) {
    ++n;
  }
  return n;
}

// Writes drawn under the first of names that nothing is at, never over a file, not even one that
// comes to be there meanwhile, into *path. Returns false with the cause in *error.
bool WriteNew(const Names& names, const std::string& drawn, port::NativeName* path,
              std::string* error) {
  int n = FreeName(names, 1);
  if (n <= kPictureNames) {
    port::Replacement file(names(n));
    if (!file.Write(drawn.data(), drawn.size(), error)) {
      *path = names(n);
      return false;
    }
    for (; n <= kPictureNames; n = FreeName(names, n + 1)) {
      *path = names(n);
      bool taken = false;
      if (file.CommitNew(*path, &taken, error)) {
        return true;
      }
      if (!taken) {
        return false;
      }
    }
  }
  *path = names(1);
  *error = "every name from it to " + port::NativeText(port::FileNameOf(names(kPictureNames))) +
           " is taken";
  return false;
}

// Saves a picture beside the description, under the first of names that nothing is at, or,
// when its folder cannot take it (a CD, a read-only share), in the user's documents folder.
// Returns what is said of it, and into *status whether it was saved. In a window of its own, a
// PNG is said to open with a double click.
std::string SaveBeside(const Run& run, const Names& names, const std::string& drawn,
                       PictureFormat format, int* status) {
  const bool full = run.command_line.own_window;
  const std::string open =
      full && format == PictureFormat::kPng ? "; double-click it to see it.\n" : "\n";
  std::string error;
  port::NativeName beside;
  if (WriteNew(names, drawn, &beside, &error)) {
    const std::string kept = beside == names(1)
                                 ? ""
                                 : port::KeptWhole(port::NativeText(port::FileNameOf(names(1)))) +
                                       " is there already and is kept: ";
    return kept + (kept.empty() ? "The picture is saved in " : "the picture is saved in ") +
           PathText(beside, full) + open;
  }
  const std::string not_beside = PathText(beside, full) + ": " + error;
  const std::optional<port::NativeName> documents = port::DocumentsFolder();
  std::string elsewhere;
  if (documents) {
    port::NativeName there;
    if (WriteNew([&](int n) { return port::InFolder(*documents, names(n)); }, drawn, &there,
                 &error)) {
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

// Writes drawn whole to the file of -o. Returns what is said of it, the picture named as picture
// ("The picture"), and kFailed into *status when it cannot be written.
std::string SaveToOutput(const Run& run, const std::string& drawn, std::string_view picture,
                         int* status) {
  const std::string path = PathText(run.options.output->path, run.command_line.own_window);
  std::string error;
  if (!WriteWhole(run, run.options.output->path, drawn, &error)) {
    *status = exit_status::kFailed;
    return "terrainmap: cannot write " + path + ": " + error + "\n";
  }
  return std::string(picture) + " is saved in " + path + "\n";
}

// The command that saves the picture (options before the description) of the description source
// names (nullptr: standard input) into picture, on a line of its own, whole, as the shell takes
// it back wherever it is pasted.
std::string SaveCommand(std::string_view options, const port::Argument* source,
                        const port::NativeName& picture) {
  const std::string program = port::CommandProgram("terrainmap") + " " + std::string(options);
  if (source == nullptr) {
    return port::KeptWhole(program + "-o " + port::ShellQuoted(port::NativeText(picture)) + " -") +
           "\n";
  }
  const std::string description = port::NativeText(port::CommandPath(source->path));
  return port::KeptWhole(
             program + "-o " + port::ShellQuoted(port::NativeText(port::CommandPath(picture))) +
             (description.starts_with('-') ? " -- " : " ") + port::ShellQuoted(description)) +
         "\n";
}

// The picture of what picture collected, read from source (its name as text), as format; of a
// description that is not whole, with its findings marked.
std::string Drawn(const Picture& picture, const std::string& source, PictureFormat format,
                  const Findings* findings = nullptr) {
  const scene::Scene scene = scene::SceneOf(picture.Data(), source, findings);
  return format == PictureFormat::kPng ? png::PngOf(scene) : svg::SvgOf(scene);
}

}  // namespace

port::NativeName PictureBeside(const port::Argument& source, PictureFormat format) {
  return NumberedBeside(source, Extension(format), 1);
}

port::NativeName TerrainBeside(const port::Argument& source, PictureFormat format) {
  return NumberedBeside(source, ".terrain" + std::string(Extension(format)), 1);
}

int ShowPicture(const Run& run, PictureGoes goes, const port::Argument* source,
                const Picture& picture, const Summary* summary, const std::string& source_text) {
  std::string error;
  const PictureFormat format = FormatOf(run.options, goes == PictureGoes::kBesideDescription);
  if (goes == PictureGoes::kStandardOutput) {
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
  if (goes == PictureGoes::kNowhere) {
    const PictureFormat saved = FormatOf(run.options, true);
    where =
        source == nullptr
            ? "To save the picture, give a file for it:\n" +
                  SaveCommand("", nullptr, port::NameOf("terrain" + std::string(Extension(saved))))
            : "To save the picture:\n" + SaveCommand("", source, PictureBeside(*source, saved));
  } else if (goes == PictureGoes::kBesideDescription) {
    where = SaveBeside(
        run, [&](int n) { return NumberedBeside(*source, Extension(format), n); },
        Drawn(picture, source_text, format), format, &status);
  } else {
    where = SaveToOutput(run, Drawn(picture, source_text, format), "The picture", &status);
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

std::string ShowNotWhole(const Run& run, PictureGoes goes, const port::Argument* source,
                         const Picture& picture, const Findings& findings,
                         const std::string& source_text) {
  const PictureFormat format = FormatOf(run.options, goes == PictureGoes::kBesideDescription);
  const std::string drawn = Drawn(picture, source_text, format, &findings);
  int ignored = exit_status::kFailed;  // the run's status is its findings'
  switch (goes) {
    case PictureGoes::kOutputFile:
      return SaveToOutput(run, drawn, "The picture, its findings marked,", &ignored);
    case PictureGoes::kBesideDescription:
      return SaveBeside(
          run, [&](int n) { return NumberedBeside(*source, Extension(format), n); }, drawn, format,
          &ignored);
    case PictureGoes::kStandardOutput:
    case PictureGoes::kNowhere:
      break;
  }
  return "";
}

int ShowTerrain(const Run& run, const port::Argument* source, const std::string& shown,
                const surface::TerrainResult& result) {
  std::string told;
  const std::string prefix = run.several || run.command_line.own_window ? shown + ": " : "";
  for (const std::string& file : result.files) {
    told += "terrainmap: " + prefix + file + "\n";
  }
  for (const std::string& note : result.notes) {
    told += "terrainmap: " + prefix + "note: " + note + "\n";
  }
  for (const Finding& note : result.line_notes) {
    told += std::to_string(note.line) + ": " + note.what + "\n";
  }
  told += result.findings.Report();
  told += "terrainmap: " + shown +
          (result.whole ? ": no seam steps over " + surface::Feet(run.options.seam_tolerance) +
                              ", no grid holds NODATA, every file was read.\n"
                        : ": the terrain's files do not make it whole, as the lines above say.\n");
  std::string error;
  port::WriteText(Stream::kError, told, &error);
  if (!result.window_outside.empty()) {
    return Fail("terrainmap: " + prefix + result.window_outside + "\n");
  }
  const PictureGoes goes =
      WherePictureGoes(run.options.output != nullptr, run.command_line.own_window, run.several,
                       source != nullptr, run.to_terminal);
  const PictureFormat format = FormatOf(run.options, goes == PictureGoes::kBesideDescription);
  const int found = result.whole ? exit_status::kWhole : exit_status::kFilesLacking;
  const auto drawn = [&] {
    const scene::Scene scene = surface::TerrainSceneOf(
        result, SourceText(source), run.options.seam_tolerance, format == PictureFormat::kSvg);
    return format == PictureFormat::kPng ? png::PngOf(scene, png::Effort::kFast)
                                         : svg::SvgOf(scene);
  };
  const auto terrain_extension = [](PictureFormat kind) {
    return ".terrain" + std::string(Extension(kind));
  };
  std::string where;
  int status = found;
  switch (goes) {
    case PictureGoes::kStandardOutput: {
      const std::string bytes = drawn();
      return Done(port::WriteAll(Stream::kOutput, bytes.data(), bytes.size(), &error), error,
                  found);
    }
    case PictureGoes::kNowhere:
      where =
          "To save the picture:\n" +
          (source == nullptr
               ? SaveCommand("--terrain ", nullptr, port::NameOf("terrain.terrain.png"))
               : SaveCommand("--terrain ", source,
                             NumberedBeside(*source, terrain_extension(PictureFormat::kPng), 1)));
      break;
    case PictureGoes::kBesideDescription:
      where = SaveBeside(
          run, [&](int n) { return NumberedBeside(*source, terrain_extension(format), n); },
          drawn(), format, &status);
      break;
    case PictureGoes::kOutputFile:
      if (!result.output_read.empty()) {
        // Never an input: -o naming a grid or a texture the description names, there or not.
        where = "terrainmap: -o names " + result.output_read +
                ", which this run reads: give the picture a file of its own, such as " +
                (source == nullptr ? std::string("terrain.terrain.png")
                                   : PathText(TerrainBeside(*source, format), false)) +
                "\n";
        status = exit_status::kFailed;
      } else {
        where = SaveToOutput(run, drawn(), "The picture", &status);
      }
      break;
  }
  if (status == exit_status::kFailed) {
    return Fail(where);
  }
  if (run.to_terminal || run.command_line.own_window || goes == PictureGoes::kBesideDescription) {
    port::WriteText(Stream::kOutput, where, &error);
  }
  return status;
}

}  // namespace terrainmap::tool
