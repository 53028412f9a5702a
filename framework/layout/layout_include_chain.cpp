// The include chain: a linked list shared by the layouts that extend it.
#include "framework/layout/layout_include_chain.h"

LayoutIncludeChain LayoutIncludeChain::including(const std::string& file) const {
  LayoutIncludeChain chain;
  // The new link points at this chain's last link, which stays unchanged, so layouts included by
  // the same file share one tail. From a chain of 2 files the new link gets depth 3.
  chain.last_ = std::make_shared<const Link>(Link{file, last_, depth() + 1});
  return chain;
}

bool LayoutIncludeChain::contains(const std::string& file) const {
  // The walk goes from the innermost file outwards and stops at the first match.
  for (const Link* link = last_.get(); link != nullptr; link = link->includer.get())
    if (link->file == file) return true;
  return false;
}

std::string LayoutIncludeChain::outermost() const {
  const Link* link = last_.get();
  if (link == nullptr) return "";
  while (link->includer)
    link = link->includer.get();
  return link->file;
}

std::string LayoutIncludeChain::refusal(const std::string& file) const {
  // A repeated file is reported as such even when the chain is also too deep.
  if (contains(file)) return "includes itself";
  if (depth() > kMaxDepth) {
    return "nests deeper than " + std::to_string(kMaxDepth) + " layouts, from " + outermost() +
           " to " + file;
  }
  return "";
}
