// Terrain Maker's window on Windows: a dialog (maker_window.rc) whose fields are the form
// (terrainmaker/form.h), shown as they are typed; Save As... asks for the file in the system's
// Save dialog and writes and checks it on a thread of its own (terrainmaker/maker.h) while a
// progress bar moves and Cancel can stop it; then the verdict, the picture and the files named.
#include <windows.h>
// windows.h first: the others build on it.
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>

#include "port/maker_dialogs_windows.h"
#include "port/maker_window_ids.h"
#include "port/windows_port.h"
#include "terrainmaker/form.h"
#include "terrainmaker/maker.h"

namespace port {
namespace {

using terrainmaker::Checked;
using terrainmaker::Written;

// What the worker thread tells the window: how far it has come (wParam: 0 writing, 1 checking;
// lParam: permille), and that it is done.
constexpr UINT kProgress = WM_APP + 1;
constexpr UINT kDone = WM_APP + 2;

// The worker's job: the request, the file, what became of them, and the cancel the window sets.
struct Work : terrainmaker::Job {
  HWND window = nullptr;
  terrainmaker::Request request;
  NativeName file;
  std::atomic<bool> cancel{false};
  WPARAM phase = 0;
  LPARAM shown = -1;  // the permille last told
  terrainmaker::WriteOutcome written;
  Checked checked;
  bool out_of_memory = false;

  void Progress(uint64_t done, uint64_t total) override {
    const LPARAM permille = total == 0 ? 1000 : static_cast<LPARAM>(done * 1000 / total);
    if (permille != shown) {
      shown = permille;
      PostMessageW(window, kProgress, phase, permille);
    }
  }
  bool Cancelled() override { return cancel.load(); }
};

DWORD WINAPI WorkThread(void* parameter) {
  Work& work = *static_cast<Work*>(parameter);
  DoublePrecision();  // the picture is painted here
  try {
    work.written = terrainmaker::WriteDescription(work.request, work.file, work);
    if (work.written.written == Written::kWritten) {
      work.phase = 1;
      work.shown = -1;
      work.checked = terrainmaker::CheckWritten(work.file, work.request.size, work);
    }
  } catch (const std::bad_alloc&) {
    work.out_of_memory = true;
  }
  PostMessageW(work.window, kDone, 0, 0);
  return 0;
}

// The window's state, kept with the dialog.
struct Maker {
  HWND window = nullptr;
  std::unique_ptr<Work> work;
  HANDLE thread = nullptr;
  bool close_when_done = false;
  NativeName written;                               // the description last written
  std::unique_ptr<terrainmap::png::Canvas> canvas;  // its picture
  Picture picture;
};

std::wstring Text(HWND window, int id) {
  const HWND control = GetDlgItem(window, id);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetText(HWND window, int id, const std::string& utf8) {
  SetDlgItemTextW(window, id, FromUtf8(utf8).c_str());
}

// Text for a multi-line edit control, whose lines end in CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

terrainmaker::Fields FieldsOf(HWND window) {
  terrainmaker::Fields fields;
  fields.width = ToUtf8(Text(window, IDC_WIDTH));
  fields.texture = Text(window, IDC_TEXTURE);
  fields.base = Text(window, IDC_BASE);
  fields.tileable = Text(window, IDC_TILEABLE);
  return fields;
}

// Shows what the fields give as they stand.
void ShowFields(HWND window) {
  const terrainmaker::Shown shown = terrainmaker::ShowFields(FieldsOf(window), NamesEncoding());
  SetText(window, IDC_LAYOUT, shown.layout);
  SetText(window, IDC_DOCUMENT_SIZE, shown.size);
  SetText(window, IDC_FOLDER, shown.folder);
}

int FieldControl(terrainmaker::Field field) {
  switch (field) {
    case terrainmaker::Field::kWidth:
      return IDC_WIDTH;
    case terrainmaker::Field::kTexture:
      return IDC_TEXTURE;
    case terrainmaker::Field::kBase:
      return IDC_BASE;
    case terrainmaker::Field::kTileable:
      return IDC_TILEABLE;
  }
  return IDC_WIDTH;
}

// While the worker runs, the form is closed to changes and Cancel is open.
void SetWorking(HWND window, bool working) {
  for (const int id : {IDC_WIDTH, IDC_TEXTURE, IDC_BROWSE_TEXTURE, IDC_BASE, IDC_BROWSE_BASE,
                       IDC_TILEABLE, IDC_BROWSE_TILEABLE, IDC_SAVE, IDC_SAVE_PICTURE}) {
    EnableWindow(GetDlgItem(window, id), working ? FALSE : TRUE);
  }
  EnableWindow(GetDlgItem(window, IDC_CANCEL), working ? TRUE : FALSE);
  SendMessageW(window, WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(GetDlgItem(window, working ? IDC_CANCEL : IDC_SAVE)), TRUE);
}

// Save As...: the fields checked, the file asked for, the worker started.
void Save(Maker& maker) {
  const HWND window = maker.window;
  const terrainmaker::Fields fields = FieldsOf(window);
  terrainmaker::Problem problem;
  std::optional<terrainmaker::Request> request =
      terrainmaker::RequestOf(fields, NamesEncoding(), &problem);
  if (!request) {
    Message(window, problem.text, MB_ICONWARNING);
    // Once the dialog is active again, which gives the focus back to where it was.
    PostMessageW(window, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(window, FieldControl(problem.field))), TRUE);
    return;
  }
  const std::optional<NativeName> file =
      AskSaveFile(window, terrainmaker::DefaultFile(fields), FileKind::kDescription);
  if (!file) {
    return;
  }
  auto work = std::make_unique<Work>();
  work->window = window;
  work->request = std::move(*request);
  work->file = *file;
  maker.picture.Clear();
  maker.canvas.reset();
  SetText(window, IDC_FILES, "");
  InvalidateRect(GetDlgItem(window, IDC_PICTURE), nullptr, TRUE);
  SetText(window, IDC_VERDICT,
          "Writing " + NativeText(*file) + " (" + terrainmaker::Bytes(work->request.size) + ")...");
  SendDlgItemMessageW(window, IDC_PROGRESS, PBM_SETPOS, 0, 0);
  SetWorking(window, true);
  maker.thread = CreateThread(nullptr, 0, WorkThread, work.get(), 0, nullptr);
  if (maker.thread == nullptr) {
    SetWorking(window, false);
    Message(window, "The description cannot be written: " + ErrorText(GetLastError()),
            MB_ICONERROR);
    return;
  }
  maker.work = std::move(work);
}

// The worker is done: what became of the description, shown.
void Done(Maker& maker) {
  WaitForSingleObject(maker.thread, INFINITE);
  CloseHandle(maker.thread);
  maker.thread = nullptr;
  const std::unique_ptr<Work> work = std::move(maker.work);
  const HWND window = maker.window;
  SetWorking(window, false);
  const std::string file = NativeText(work->file);
  if (work->out_of_memory) {
    SetText(window, IDC_VERDICT, "Out of memory.");
    Message(window, "Terrain Maker ran out of memory.", MB_ICONERROR);
  } else if (work->written.written == Written::kCancelled) {
    SendDlgItemMessageW(window, IDC_PROGRESS, PBM_SETPOS, 0, 0);
    SetText(window, IDC_VERDICT, "Cancelled: " + file + " is as it was.");
  } else if (work->written.written != Written::kWritten) {
    SetText(window, IDC_VERDICT, "Not written: " + work->written.message);
    Message(window, "The description is not written: " + work->written.message + ".",
            MB_ICONWARNING);
  } else {
    maker.written = work->file;
    Checked& checked = work->checked;
    const std::string written =
        "Written: " + file + " (" + terrainmaker::Bytes(work->request.size) + ").\n";
    if (!checked.read) {
      SetText(window, IDC_VERDICT,
              written + (checked.cancelled ? "Its check was cancelled."
                                           : "It cannot be read back: " + checked.error));
    } else {
      SetText(window, IDC_VERDICT, written + checked.verdict);
      SetText(window, IDC_FILES, WithCrLf(checked.files));
    }
    if (checked.picture) {
      maker.picture.Show(*checked.picture);
      maker.canvas = std::move(checked.picture);
      EnableWindow(GetDlgItem(window, IDC_SAVE_PICTURE), TRUE);
    }
    InvalidateRect(GetDlgItem(window, IDC_PICTURE), nullptr, TRUE);
  }
  if (maker.close_when_done) {
    EndDialog(window, 0);
  }
}

void SavePicture(Maker& maker) {
  const std::optional<NativeName> file =
      AskSaveFile(maker.window, terrainmaker::PictureFile(maker.written), FileKind::kPicture);
  std::string error;
  if (file && !terrainmaker::SavePicture(*maker.canvas, *file, &error)) {
    Message(maker.window, "The picture is not saved: " + NativeText(*file) + ": " + error + ".",
            MB_ICONWARNING);
  }
}

// Stops the worker, if one runs, and closes the window once it is done; else closes it now.
void Close(Maker& maker, bool close) {
  if (maker.work) {
    maker.work->cancel = true;
    maker.close_when_done = maker.close_when_done || close;
  } else if (close) {
    EndDialog(maker.window, 0);
  }
}

void Command(Maker& maker, int id, int code) {
  switch (id) {
    case IDC_WIDTH:
    case IDC_TEXTURE:
    case IDC_BASE:
    case IDC_TILEABLE:
      if (code == EN_CHANGE) {
        ShowFields(maker.window);
      }
      return;
    case IDC_BROWSE_TEXTURE:
    case IDC_BROWSE_BASE:
    case IDC_BROWSE_TILEABLE: {
      const int field = id - 1;
      const FileKind kind = id == IDC_BROWSE_BASE ? FileKind::kGrid : FileKind::kImage;
      if (const std::optional<NativeName> file =
              AskOpenFile(maker.window, Text(maker.window, field), kind)) {
        SetDlgItemTextW(maker.window, field, file->c_str());
        SetFocus(GetDlgItem(maker.window, field));
      }
      return;
    }
    case IDC_SAVE:
      Save(maker);
      return;
    case IDC_SAVE_PICTURE:
      SavePicture(maker);
      return;
    case IDC_CANCEL:
      Close(maker, false);
      return;
    case IDCANCEL:  // Esc: stops the work, or else closes the window
      Close(maker, !maker.work);
      return;
    case IDC_CLOSE:
      Close(maker, true);
      return;
    default:
      return;
  }
}

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* maker = reinterpret_cast<Maker*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      maker = reinterpret_cast<Maker*>(lparam);
      maker->window = window;
      SetWindowLongPtrW(window, DWLP_USER, lparam);
      SendDlgItemMessageW(window, IDC_PROGRESS, PBM_SETRANGE32, 0, 1000);
      SendDlgItemMessageW(window, IDC_WIDTH, EM_LIMITTEXT, 9, 0);
      ShowFields(window);
      return TRUE;
    case WM_COMMAND:
      Command(*maker, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_CLOSE:
      Close(*maker, true);
      return TRUE;
    case kProgress:
      SendDlgItemMessageW(window, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(lparam), 0);
      if (wparam == 1 && lparam == 0) {
        SetText(window, IDC_VERDICT,
                "Reading " + NativeText(maker->work->file) + " back with terrainmap's reader...");
      }
      return TRUE;
    case kDone:
      Done(*maker);
      return TRUE;
    case WM_DRAWITEM:
      if (wparam == IDC_PICTURE) {
        maker->picture.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace
}  // namespace port

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  port::DoublePrecision();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  port::Maker maker;
  const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAKER), nullptr,
                                         port::DialogProc, reinterpret_cast<LPARAM>(&maker));
  return result == -1 ? 2 : 0;
}
