// Terrain Maker's work: the description written by terraindesc's run, read back by terrainmap's
// reader, drawn and its files looked for; the picture saved.
#include "terrainmaker/maker.h"

#include <algorithm>
#include <utility>

#include "port/decoder.h"
#include "port/files.h"
#include "port/replacement.h"
#include "status/exit_status.h"
#include "terraindesc/run.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/file_list_text.h"
#include "terrainmap/input_source.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/png/png_file.h"
#include "terrainmap/picture/png/png_writer.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/summary.h"

namespace terrainmaker {
namespace {

// Both wrapped streams set this error when they stop on cancel. WriteDescription and CheckWritten
// then judge by their cancelled flags, not by this text.
constexpr char kCancelled[] = "cancelled";

// The description's bytes into the file beside its target, the job told of each piece and asked
// whether to go on.
class FileSink : public terraindesc::Sink {
 public:
  FileSink(const port::NativeName& file, uint64_t total, Job& job)
      : file_(file), total_(total), job_(job) {}
  bool Write(const char* data, size_t size, std::string* error) override {
    // Cancel is asked before each piece, so the run fails at its next write and the replacement is
    // never committed.
    if (job_.Cancelled()) {
      cancelled_ = true;
      *error = kCancelled;
      return false;
    }
    // port::Replacement writes beside the target, and nothing takes the file's place until Commit.
    if (!file_.Write(data, size, error)) {
      return false;
    }
    written_ += size;
    job_.Progress(written_, total_);
    return true;
  }
  bool Commit(std::string* error) { return file_.Commit(error); }
  bool cancelled() const { return cancelled_; }

 private:
  port::Replacement file_;
  uint64_t total_, written_ = 0;
  Job& job_;
  bool cancelled_ = false;
};

// What terraindesc says, kept.
class TextSink : public terraindesc::Sink {
 public:
  // The whole message is kept so WriteDescription can test its start and strip the program's name.
  bool Write(const char* data, size_t size, std::string*) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// A message of terraindesc's without its name and line end.
std::string Said(std::string text) {
  if (text.starts_with("terraindesc: ")) {
    // 13 is the length of "terraindesc: ".
    text.erase(0, 13);
  }
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  return text;
}

// The description read from its file, the job told how far and asked whether to go on.
class CountedSource : public terrainmap::Source {
 public:
  CountedSource(terrainmap::Source& source, uint64_t total, Job& job)
      : source_(source), total_(total), job_(job) {}
  bool Next(std::string_view* chunk, std::string* error) override {
    if (job_.Cancelled()) {
      cancelled_ = true;
      *error = kCancelled;
      return false;
    }
    if (!source_.Next(chunk, error)) {
      return false;
    }
    read_ += chunk->size();
    // total is only the expected size, so min keeps the reported progress from passing it when
    // more is read.
    job_.Progress(std::min(read_, total_), total_);
    return true;
  }
  terrainmap::Rewound Rewind(std::string* error) override { return source_.Rewind(error); }
  bool rewindable() const override { return source_.rewindable(); }
  bool cancelled() const { return cancelled_; }

 private:
  terrainmap::Source& source_;
  uint64_t total_, read_ = 0;
  Job& job_;
  bool cancelled_ = false;
};

// The file list of a whole description for people, and its notes.
std::string FilesText(const terrainmap::FileList& list, const port::NativeName& file,
                      const terrainmap::Names& names, const terrainmap::NameReading& reading,
                      terrainmap::FileChecks* checks) {
  terrainmap::Folders folders;
  folders.description = port::ParentFolder(file);
  folders.description_named = "the description's folder";
  *checks = terrainmap::CheckFiles(list, folders, names, reading);
  std::string text;
  terrainmap::WriteFileList(list, *checks, names, true, [&](std::string_view lines) {
    text += lines;
    return true;
  });
  std::string notes = terrainmap::FileListNotes(*checks, list.files().size(), true);
  // The notes speak as terrainmap does on standard error.
  for (size_t at = notes.find("terrainmap: "); at != std::string::npos;
       at = notes.find("terrainmap: ", at)) {
    notes.erase(at, 12);
  }
  return text + notes;
}

}  // namespace

// The working-directory query always answers with folder_text, so terraindesc reads relative names
// from the texture's folder, whatever the process's own current folder is.
WriteOutcome WriteDescription(const Request& request, const port::NativeName& file, Job& job) {
  FileSink out(file, request.size, job);
  TextSink err;
  const std::string folder = request.folder_text;
  const int status = terraindesc::Run(
      request.command_line,
      [&folder](std::string* dir, std::string*) {
        *dir = folder;
        return true;
      },
      out, err);
  WriteOutcome outcome;
  std::string error;
  // Commit is tried only after a written run. A cancel makes Run fail too, so cancelled is tested
  // before refusal. A failed commit keeps the default kFailed, with the file's name in the
  // message.
  if (status == exit_status::kWritten && out.Commit(&error)) {
    outcome.written = Written::kWritten;
  } else if (out.cancelled()) {
    outcome.written = Written::kCancelled;
  } else if (status == exit_status::kWritten) {
    outcome.message = port::NativeText(file) + ": " + error;
  } else {
    // A message starting "terraindesc: cannot write" is a write failure; any other is a refusal of
    // the arguments.
    outcome.written =
        err.text.starts_with("terraindesc: cannot write") ? Written::kFailed : Written::kRefused;
    outcome.message = Said(err.text);
  }
  return outcome;
}

Checked CheckWritten(const port::NativeName& file, uint64_t size, Job& job) {
  Checked checked;
  port::Decoder decoder;
  std::string error;
  decoder.Open("", &error);  // the platform's own, where it has one
  // Without an open decoder, names are read by Names' default.
  const terrainmap::Names names =
      decoder.is_open() ? terrainmap::Names([&decoder](std::string_view bytes, char32_t* c) {
        return decoder.Next(bytes, c);
      })
                        : terrainmap::Names();
  port::Input input;
  if (!input.Open(file, &checked.error)) {
    return checked;
  }
  terrainmap::InputSource source(input);
  CountedSource counted(source, size, job);
  terrainmap::Picture picture(names);
  terrainmap::Summary summary;
  terrainmap::FileList list;
  // FanOut hands the one reading to the picture, the summary and the file list, so the file is
  // read once.
  terrainmap::FanOut listener({&picture, &summary, &list});
  terrainmap::Findings findings;
  terrainmap::ReaderOptions reading;
  reading.names = &names;
  if (!terrainmap::Check(counted, &listener, reading, &findings, &checked.error)) {
    // Check fails on a read error, or on a cancel, which the counted source records.
    checked.cancelled = counted.cancelled();
    return checked;
  }
  checked.read = true;
  // The name comes from the path after its parent folder, with leading separators removed; a name
  // made only of separators is kept as it is.
  const std::string name = port::NativeText(file.substr(port::ParentFolder(file).size()));
  const std::string shown = name.find_first_not_of("\\/") == std::string::npos
                                ? name
                                : name.substr(name.find_first_not_of("\\/"));
  // Findings mean the description is not whole, so no file check or picture follows.
  if (!findings.empty()) {
    checked.verdict = shown + " is not whole, as terrainmap's reader finds:\n" + findings.Report();
    return checked;
  }
  checked.whole = true;
  checked.verdict = summary.Verdict(shown);
  if (checked.verdict.starts_with("terrainmap: ")) {
    checked.verdict.erase(0, 12);
  }
  terrainmap::NameReading name_reading;
  name_reading.encoding = decoder.name();
  terrainmap::FileChecks checks;
  checked.files = FilesText(list, file, names, name_reading, &checks);
  checked.missing = checks.missing;
  checked.wrong = checks.wrong;
  const terrainmap::scene::Scene scene = terrainmap::scene::SceneOf(picture.Data(), shown);
  terrainmap::text::Faces faces;
  checked.picture =
      std::make_unique<terrainmap::png::Canvas>(terrainmap::png::Paint(scene, &faces));
  return checked;
}

bool SavePicture(const terrainmap::png::Canvas& picture, const port::NativeName& path,
                 std::string* error) {
  // The whole PNG is encoded in memory first. Since && stops at a failed write, the target is
  // replaced only by a complete file.
  const std::string png =
      terrainmap::png::EncodePng(picture.width(), picture.height(), picture.pixels());
  port::Replacement file(path);
  return file.Write(png.data(), png.size(), error) && file.Commit(error);
}

port::NativeName PictureFile(const port::NativeName& file) {
  return port::BesideWithExtension(file, port::NameOf(".png"));
}

}  // namespace terrainmaker
