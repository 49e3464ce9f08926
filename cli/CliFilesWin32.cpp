#include "cli/CliFiles.h"

#include <windows.h>

#include "cli/WidePath.h"

namespace {

HANDLE AsHandle(SystemFile file) { return reinterpret_cast<HANDLE>(file); }

// Whether the attributes are those of a file rather than a directory.
bool IsFileAttributes(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

SystemFile OpenFileForReading(const std::string& path, int& error) {
  // Others may go on reading and writing it, as they may on other systems.
  const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(GetLastError());
    return kNoFile;
  }
  return reinterpret_cast<SystemFile>(file);
}

int64_t SizeOfOpenFile(SystemFile file) {
  BY_HANDLE_FILE_INFORMATION information;
  LARGE_INTEGER size;
  if (GetFileType(AsHandle(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(AsHandle(file), &information) ||
      !IsFileAttributes(information.dwFileAttributes) || !GetFileSizeEx(AsHandle(file), &size)) {
    return -1;
  }
  return size.QuadPart;
}

std::size_t ReadFileAt(SystemFile file, uint64_t offset, void* destination, std::size_t count) {
  // One call reads at most what a DWORD counts; the callers ask again for the rest.
  const DWORD wanted = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD done = 0;
  if (!ReadFile(AsHandle(file), destination, wanted, &done, &position)) return 0;
  return done;
}

void CloseOpenFile(SystemFile file) { CloseHandle(AsHandle(file)); }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int64_t SizeOfRegularFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
      !IsFileAttributes(data.dwFileAttributes)) {
    return -1;
  }
  return static_cast<int64_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

bool AreSameFile(const std::string& a, const std::string& b) {
  // A file is known by its volume and its index on it, whatever name it was opened by.
  auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return identify(a, first) && identify(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

std::set<std::string> RegularFilesIn(const std::string& directory) {
  std::set<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE listing = FindFirstFileExW(SystemPath(JoinPath(directory, "*")).c_str(),
                                          FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) return names;
  do {
    if (IsFileAttributes(entry.dwFileAttributes)) names.insert(WideToUtf8(entry.cFileName));
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
  return names;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  // "C:" is the current directory of drive C, where a separator would name its root instead.
  const char last = directory.back();
  if (last == '\\' || last == '/' || last == ':') return directory + name;
  return directory + '\\' + name;
}

DirectoryFailure KindOfDirectoryFailure(int error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return DirectoryFailure::Missing;
  }
  if (error == ERROR_DIRECTORY) return DirectoryFailure::NotADirectory;
  return DirectoryFailure::Other;
}

std::string SystemErrorText(int error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return "error " + std::to_string(error);
  std::wstring message(text, length);
  LocalFree(text);
  // The system's texts end with a full stop and a line end; ours follow a colon within a line.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.' ||
                              message.back() == L'\x3002')) {
    message.pop_back();
  }
  return WideToUtf8(message);
}
