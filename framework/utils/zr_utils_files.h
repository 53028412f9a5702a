// ZRUtils: file names, folders and files.
#pragma once

#include <string>
#include <vector>

namespace ZRUtils {

// ---- file names and folders ----

/// Found through the asset search paths.
bool fileExists(const std::string& path);
/// `count` names: prefix, first + i padded with zeros to `digits` digits, ".png".
std::vector<std::string> createFileList(const std::string& prefix, int count, int first,
                                        int digits);
/// Empties a list made by createFileList.
void deleteFileList(std::vector<std::string>& list);
/// Prefix, number padded to `digits` digits, then the suffix (".png" when null).
std::string createFileName(const std::string& prefix, int number, int digits,
                           const char* suffix = nullptr);
/// Prefix, a padded, "-", b padded, ".png".
std::string createFileNameSuffix(const std::string& prefix, int a, int b, int digits);
/// Removes the text from the last `mark` up to the last "." (or the end), unless a "/"
/// follows the mark or there is no ".".
std::string removeFileSuffix(const std::string& path, const std::string& mark);
/// removeFileSuffix, then mark + extra just before the last ".".
std::string addFileSuffix(const std::string& path, const std::string& mark,
                          const std::string& extra);
std::string addFileSuffix(const std::string& path, const std::string& mark, int number);
/// Up to and including the last "/"; empty when there is none.
std::string getFilePath(const std::string& path);
/// After the last "/"; the whole path when there is none.
std::string getFileName(const std::string& path);
/// The file name without folder and extension read as a number; -1 without "/" or ".".
int getFileNameNo(const std::string& path);
/// The writable folder plus each part of `sub` that ends with "/" (created, mode 0755).
std::string getWritableFolderPath(const std::string& sub);
std::string getCachesFolderPath(const std::string& sub);
/// The system's result of removing the file (0 on success).
int deleteFile(const std::string& path);
/// Byte-for-byte copy into a new or truncated target.
bool copyFile(const std::string& source, const std::string& target);
/// Appends the full path of each file of `folder` whose name ends with `suffix`; order 1
/// sorts the whole list ascending, 2 reverses it, anything else keeps it.
void getFolderFiles(const std::string& folder, std::vector<std::string>& list,
                    const std::string& suffix, int order);

}  // namespace ZRUtils
