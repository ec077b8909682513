#include <windows.h>

#include <vector>

#include "support/process.h"

namespace terraindesc::testing {
namespace {

// Quotes one argument so that the C runtime's parser gives it back unchanged.
std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    return arg;
  }
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

HANDLE OpenForChild(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::filesystem::path ProgramPath(const std::string& program) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  return std::filesystem::path(std::string(self, length)).parent_path() / (program + ".exe");
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const StandardOutput& output,
                         const std::filesystem::path& input) {
  const TempDir scratch;
  const std::filesystem::path out_file =
      output.file.empty() ? scratch.path() / "stdout" : output.file;
  const std::filesystem::path err_file = scratch.path() / "stderr";
  const std::string tool = ProgramPath(program).string();
  std::string command_line = Quote(tool);
  for (const std::string& arg : args) {
    command_line += ' ';
    command_line += Quote(arg);
  }

  ProcessResult result;
  HANDLE out = OpenForChild(out_file);
  HANDLE err = OpenForChild(err_file);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = input.empty() ? GetStdHandle(STD_INPUT_HANDLE)
                            : CreateFileA(input.string().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      CreateProcessA(tool.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     dir.string().c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) {
      result.status = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  if (!input.empty()) {
    CloseHandle(in);
  }
  if (output.file.empty()) {
    result.out = ReadFile(out_file);
  }
  result.err = ReadFile(err_file);
  return result;
}

std::string PlatformName(const std::filesystem::path& dir) {
  std::string name = std::filesystem::absolute(dir).string();
  if (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) {
    name.pop_back();
  }
  return name;
}

}  // namespace terraindesc::testing
