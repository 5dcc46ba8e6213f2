// The most recently used values by file name, at most a given number of them.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace orvane {

// Keeps entries in a list ordered from newest to oldest use, with a map from key to list position,
// so lookup, refresh and removal need no scan. Find moves a hit to the front, and Put drops the
// last entry once the limit is passed. A pointer from Find holds until that entry is replaced,
// dropped or cleared.
template <typename Value>
class RecentCache {
 public:
  explicit RecentCache(size_t capacity) : capacity_(capacity) {}
  const Value* Find(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator held in index_ stays valid.
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->second;
  }
  const Value& Put(const std::string& key, Value value) {
    // Removing the old node first keeps one list node per key.
    Erase(key);
    order_.emplace_front(key, std::move(value));
    index_[key] = order_.begin();
    if (order_.size() > capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }
  void Erase(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    order_.erase(found->second);
    index_.erase(found);
  }
  void Clear() {
    order_.clear();
    index_.clear();
  }

 private:
  using Entry = std::pair<std::string, Value>;
  size_t capacity_;
  std::list<Entry> order_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace orvane
