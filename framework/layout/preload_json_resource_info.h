// PreloadInfo and PreloadJsonResourceInfo: one request of the layout preloader, and what the
// scan of its file found to load (pictures, skeletons, nested layouts).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/layout/layout_include_chain.h"

struct PreloadJsonResourceInfo;

/// Called on the game thread when a request is done, with its first file and its user data.
using PreloadCallback = std::function<void(const std::string& file, void* userData)>;

struct PreloadInfo {
  PreloadInfo();
  ~PreloadInfo();
  PreloadInfo(const PreloadInfo&) = delete;
  PreloadInfo& operator=(const PreloadInfo&) = delete;

  /// A layout file, or the skeleton data file of a skeleton request.
  std::string firstFile;
  /// The atlas file of a skeleton request; empty for a layout request.
  std::string secondFile;
  /// Passed back unchanged (never dereferenced).
  void* userData = nullptr;
  /// May be empty.
  PreloadCallback callback;
  /// The scanned request whose skeletons a worker is to parse (owned while it travels); null
  /// for a new request.
  std::unique_ptr<PreloadJsonResourceInfo> followUp;
  /// The layout files that led to this one through nested layouts (a file met again is
  /// refused, so layouts that include themselves end, and so is one nested too deep).
  LayoutIncludeChain includedBy;

  bool isSkeletonRequest() const { return !secondFile.empty(); }
};

struct PreloadJsonResourceInfo {
  /// The request, owned.
  std::unique_ptr<PreloadInfo> request;
  /// Pictures to load into the texture cache (only files that exist).
  std::set<std::string> images;
  /// Skeleton data file -> atlas file.
  std::map<std::string, std::string> skeletons;
  /// Layout files named by nested layouts (version 2).
  std::set<std::string> nestedLayouts;
  /// Whether a worker has parsed the skeletons into the skeleton-data cache.
  bool skeletonsParsed = false;

  /// Adds `path` when the file utilities find the file; empty paths are ignored. Safe from
  /// any thread.
  void addImage(const std::string& path);
};
