/*
 * Moves the progress values between PlayerPrefs and the static fields behind the properties, and
 * keeps the shop's composed keys apart from theirs. Load fills the fields from a table of keys and
 * defaults; Set changes a field, then its key. ShopKey checks each composed name against
 * StorageKeys, a separate list that has to be extended by hand whenever a property gains a key.
 */
#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progress/GameData.h"

namespace Arena {

template <>
void GameData::Property<int>::Set(int v) {
  // Loading comes before the store: if the first use is an assignment, a later Load would replace
  // the new value with the stored one.
  GameData::EnsureLoaded();
  *backing_ = v;
  if (writeKey_) PlayerPrefs::SetInt(writeKey_, v);
}

template <>
void GameData::Property<float>::Set(float v) {
  GameData::EnsureLoaded();
  *backing_ = v;
  if (writeKey_) PlayerPrefs::SetFloat(writeKey_, v);
}

namespace {

// The read side of the storage, in declared order. Only IsQualifier reads a
// key other than the one it writes.
struct IntKey {
  int* field;
  const char* readKey;
  // Used when the key is absent; 1 for ZhouIndex, which is 1-based.
  int missing;
};

}  // namespace

void GameData::Load() {
  // Set first: a property used while loading (none is) must not load again.
  loaded_ = true;
  const IntKey ints[] = {
      {&_Level, "level", 0},
      {&_IndexGame1, "IndexGame1", 0},
      {&_IndexGame2, "IndexGame2", 0},
      {&_IndexGame3, "IndexGame3", 0},
      {&_IndexGame4, "IndexGame4", 0},
      {&_InterstitialShow, "interstitialShow", 0},
      {&_UsedIndex, "usedIndex", 0},
      {&_UsedIndex2, "usedIndex2", 0},
      {&_UsedIndex2Random, "UsedIndex2Random", 0},
      {&_GoldCount, "goldCount", 0},
      {&_TrophyCount, "trophyCount", 0},
      {&_IsChange, "isChange", 0},
      {&_Qualifier, "qualifier", 0},
      {&_IsQualifier, "IsQualifier", 0},
      {&_QualifierLevel, "QualifierLevel", 0},
      {&_ZhouIndex, "ZhouIndex", 1},
      {&_IsFirstGame, "IsFirstGame", 0},
      {&_ZhouNum, "ZhouNum", 100},
      {&_IsZhouLock, "IsZhouLock", 0},
  };
  for (const IntKey& k : ints) *k.field = PlayerPrefs::GetInt(k.readKey, k.missing);
  _IsZhouLockNumber = PlayerPrefs::GetFloat("IsZhouLockNumber", 0.0f);
  // The preview values have no key of their own, so they are copied after the loop has filled the
  // equipped items.
  _ShowCharacterIndex = _UsedIndex;
  _ShowCharacterIndex2 = _UsedIndex2;
}

std::vector<std::string> GameData::StorageKeys() {
  // Both spellings of the qualifier flag are listed, since one is read and the other written.
  return {"level",      "IndexGame1", "IndexGame2", "IndexGame3", "IndexGame4", "interstitialShow",
          "usedIndex",  "usedIndex2", "UsedIndex2Random", "goldCount", "trophyCount", "isChange",
          "qualifier",  "IsQualifier", "isQualifier", "QualifierLevel", "ZhouIndex", "IsFirstGame",
          "ZhouNum",    "IsZhouLock", "IsZhouLockNumber"};
}

bool GameData::IsStorageKey(const std::string& key) {
  for (const std::string& k : StorageKeys())
    if (k == key) return true;
  return false;
}

std::string GameData::ShopKey(const std::string& prefix, int n) {
  std::string key = prefix + std::to_string(n);
  // For example, prefix "IndexGame" with n = 1 gives "IndexGame1", a progress key, so the result
  // is "IndexGame1#shop".
  if (!IsStorageKey(key)) return key;
  static bool logged = false;
  if (!logged) {
    logged = true;
    Debug::LogError("progress: shop key \"" + key + "\" would overwrite a progress key; stored as \"" + key +
                    "#shop\" instead");
  }
  return key + "#shop";
}

}  // namespace Arena
