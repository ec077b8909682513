// Starting programs for tests on Windows: a wide command line that the C runtime parses back
// into the arguments given, files or a pipe for the standard streams.
#include <windows.h>

#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

// Converts in two passes: the first call, with no buffer, gives the length in UTF-16 units; empty
// text returns before either call.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// Quotes one argument so that the C runtime's parser gives it back unchanged.
std::wstring Quote(const std::wstring& arg) {
  // An argument is left bare only when it holds no blank and no quote; an empty one is quoted as
  // "" so that it is not lost.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return arg;
  }
  std::wstring quoted = L"\"";
  // Backslashes are held back and counted, since they need doubling only before a quote or the
  // closing quote.
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n + 1 and the quote is taken literally, so the
    // argument a\"b is written a\\\"b; anywhere else they stay as they are.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE OpenForChild(const std::filesystem::path& path, bool write) {
  // The handle is inheritable, so CreateProcessW passes it on to the program; CREATE_ALWAYS
  // empties an output file that already exists.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::filesystem::path ProgramPath(const std::string& program) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(std::wstring(self, length)).parent_path() / (program + ".exe");
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const ProcessSetup& setup) {
  const StandardOutput& output = setup.output;
  const TempDir scratch;
  const std::filesystem::path out_file =
      output.file.empty() ? scratch.path() / "stdout" : output.file;
  const std::filesystem::path err_file = scratch.path() / "stderr";
  const std::wstring tool = ProgramPath(program).wstring();
  // The program's own path comes first, quoted, since the C runtime takes argv[0] from the command
  // line too.
  std::wstring command_line = Quote(tool);
  for (const std::string& arg : args) {
    command_line += L' ';
    command_line += Quote(Wide(arg));
  }

  ProcessResult result;
  HANDLE pipe_read = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  if (output.pipe_bytes > 0) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&pipe_read, &out, &inherit, 0)) {
      return result;
    }
    // Only the write end is inherited; otherwise the program's own copy of the read end would keep
    // its writes working after this function closes its reader.
    SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, 0);
  } else {
    out = OpenForChild(out_file, true);
  }
  HANDLE err = OpenForChild(err_file, true);
  HANDLE in =
      setup.input.empty() ? GetStdHandle(STD_INPUT_HANDLE) : OpenForChild(setup.input, false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets a writable, NUL-terminated copy.
  std::vector<wchar_t> line(command_line.begin(), command_line.end());
  line.push_back(L'\0');
  // When either file failed to open, CreateProcessW is not called and status stays -1.
  const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                       CreateProcessW(tool.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      dir.c_str(), &startup, &process);
  // These copies are closed at once, so that the program holds the pipe's only write end and
  // reading ends when it exits.
  CloseHandle(out);
  CloseHandle(err);
  if (!setup.input.empty()) {
    CloseHandle(in);
  }
  if (started) {
    if (pipe_read != INVALID_HANDLE_VALUE) {
      char buffer[1 << 16];
      // Reading stops after pipe_bytes; the read end is then closed so that further writes fail
      // and the wait below cannot hang on a full pipe.
      while (result.out.size() < output.pipe_bytes) {
        DWORD got = 0;
        const DWORD want =
            static_cast<DWORD>(std::min(sizeof buffer, output.pipe_bytes - result.out.size()));
        if (!::ReadFile(pipe_read, buffer, want, &got, nullptr) || got == 0) {
          break;
        }
        result.out.append(buffer, got);
      }
      CloseHandle(pipe_read);
      pipe_read = INVALID_HANDLE_VALUE;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) {
      result.status = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (pipe_read != INVALID_HANDLE_VALUE) {
    CloseHandle(pipe_read);
  }
  if (output.file.empty() && output.pipe_bytes == 0) {
    result.out = ReadFile(out_file);
  }
  result.err = ReadFile(err_file);
  return result;
}

std::string PlatformName(const std::filesystem::path& dir) {
  std::string name = std::filesystem::absolute(dir).string();
  // A trailing separator is dropped except from a drive root such as C:\, which is three
  // characters long.
  if (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) {
    name.pop_back();
  }
  return name;
}

std::filesystem::path PathFromUtf8(const std::string& text) {
  return Wide(text);
}

int AnsiCodePage() {
  return static_cast<int>(GetACP());
}

std::string TextAsUtf8(const std::string& written) {
  if (written.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_ACP, 0, written.data(), static_cast<int>(written.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, written.data(), static_cast<int>(written.size()), wide.data(),
                      size);
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace test_support
