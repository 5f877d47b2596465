#pragma once
// Field reflection: how a component lists the values a scene file may set.
//
//   void Reflect(Fields& f) override {
//     Behaviour::Reflect(f);          // the base class first
//     f("ballCount", ballCount);      // then the fields, in declared order
//     f("player", player);            // std::vector<Ref<GameObject>>
//     f("gameUi", gameUi);            // Ref<GameUi>
//   }
//
// The same list serves the scene loader (json -> fields), Instantiate (copy,
// with references inside the copied tree remapped to the copy) and
// --dump-scene (fields -> json). Supported out of the box: bool, int and the
// other integers, float, double, std::string, enums (as integers), Vector2,
// Vector3, Vector4, Quaternion (euler degrees), Color ([r,g,b,a] or "#rrggbb"),
// Rect, std::vector and std::array of any supported type, Ref<GameObject>,
// Ref<T> of any component type. Another layer adds a type by specialising
// FieldCodec<T> (see below).
//
// In a file, a reference is {"ref": "Root/Child", "component": "Type"} (the
// component member is optional for Ref<GameObject>), a template reference is
// {"prefab": "Ball"}, and null is no reference.

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace Arena {

/// A value in a file that does not fit its field. The loader adds the file
/// and the object path to the message.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Fields;

/// Conversion of one field type to and from json. Specialise for new types:
///   template <> struct FieldCodec<MyType> {
///     static nlohmann::json Save(const MyType& v, Fields& f);
///     static void Load(const nlohmann::json& j, MyType& v, Fields& f);  // throw FieldError
///   };
template <class T, class Enable = void>
struct FieldCodec;

class FieldTape;
class FieldValues;

class Fields {
 public:
  enum class Mode {
    Load,  ///< read values from json()
    Save,  ///< write values into json(); references as in-memory ids (Instantiate)
    Dump,  ///< write values into json(); references as paths (files, --dump-scene)
  };
  virtual ~Fields() = default;
  Mode mode() const { return mode_; }

  /// Visits one field. In Load mode an absent member leaves the value as it is.
  template <class T>
  void operator()(const char* name, T& value);

  /// Instantiate's direct copy: with a tape set, a Save records the visited
  /// values on it and a Load takes them back (see FieldTape).
  void SetTape(FieldTape* tape) { tape_ = tape; }
  /// A scene file's built form: with values set, a Load from json also keeps
  /// each field's result there (Keep), and with replay set a Load takes the
  /// kept results instead of reading json (see FieldValues).
  void SetRecord(FieldValues* values) { record_ = values; }
  void SetReplay(const FieldValues* values) {
    replay_ = values;
    replayNext_ = refNext_ = refEnd_ = 0;
  }
  /// Replay: every kept field was taken back.
  bool ReplayDone() const;

  /// The members being read or written.
  nlohmann::json& json() { return json_; }
  /// Load mode: names visited so far (the loader reports members never visited).
  const std::set<std::string>& visited() const { return visited_; }

  /// Load mode: the object a reference names (nullptr for null); throws FieldError when missing.
  virtual GameObject* ResolveObject(const nlohmann::json& ref) = 0;
  /// Save/Dump mode: the json for a reference to obj (null for none).
  virtual nlohmann::json RefToJson(const GameObject* obj) = 0;

 protected:
  explicit Fields(Mode m) : mode_(m) {}

  /// Visits one field through the json (no tape).
  template <class T>
  void Visit(const char* name, T& value) {
    if (mode_ == Mode::Load) {
      visited_.insert(name);
      const nlohmann::json& in = source_ ? *source_ : json_;
      auto it = in.find(name);
      if (it == in.end()) {
        if (record_) KeepAbsent(name);
        return;
      }
      const size_t refsBefore = record_ ? RefsKept() : 0;
      Named(name, [&] { FieldCodec<T>::Load(*it, value, *this); });
      if (record_) Keep(name, value, *it, refsBefore);
    } else {
      json_[name] = FieldCodec<T>::Save(value, *this);
    }
  }
  /// Runs load, naming the field in what it throws.
  template <class F>
  static void Named(const char* name, F&& load) {
    try {
      load();
    } catch (const nlohmann::json::exception& e) {
      throw FieldError(std::string("field '") + name + "': " + e.what());
    } catch (const FieldError& e) {
      throw FieldError(std::string("field '") + name + "': " + e.what());
    }
  }
  Mode mode_;
  nlohmann::json json_ = nlohmann::json::object();
  /// Load mode: when set, the members are read here instead of json_ (a
  /// scene file's own members, which outlive the load: no copy is made).
  const nlohmann::json* source_ = nullptr;
  std::set<std::string> visited_;
  FieldTape* tape_ = nullptr;
  FieldValues* record_ = nullptr;
  const FieldValues* replay_ = nullptr;
  /// Replay: the next kept reference of the field being read (what the
  /// loader's ResolveObject answers from).
  int32_t TakeRef();

 private:
  friend class FieldValues;
  size_t replayNext_ = 0, refNext_ = 0, refEnd_ = 0;
  // Defined after FieldValues.
  size_t RefsKept() const;
  void KeepAbsent(const char* name);
  template <class T>
  void Keep(const char* name, const T& value, const nlohmann::json& member, size_t refsBefore);
};

/// A field type whose copy (Instantiate) may take the value as it is, where
/// its codec's json would carry the same value back. Another layer sets it
/// for a type of its own whose codec says so (a shared picture).
template <class T>
struct FieldCopiesAsIs : std::false_type {};

namespace detail {
/// Types whose value a copy takes as it is: the codec's json would carry the
/// same value (numbers, switches, enums, text, vectors, rects, colours, and
/// lists of them). References and rotations (kept as euler degrees) are
/// carried typed by the tape; the types other layers add go through their
/// codec unless they are FieldCopiesAsIs.
template <class T>
struct PlainField
    : std::bool_constant<(std::is_arithmetic_v<T> || std::is_enum_v<T> || FieldCopiesAsIs<T>::value)> {};
template <> struct PlainField<std::string> : std::true_type {};
template <> struct PlainField<Vector2> : std::true_type {};
template <> struct PlainField<Vector3> : std::true_type {};
template <> struct PlainField<Vector4> : std::true_type {};
template <> struct PlainField<Rect> : std::true_type {};
template <> struct PlainField<Color> : std::true_type {};
template <class T> struct PlainField<std::vector<T>> : PlainField<T> {};
template <class T, size_t N> struct PlainField<std::array<T, N>> : PlainField<T> {};

/// References a tape carries as the objects they name.
template <class T>
struct RefField : std::false_type {};
template <class T>
struct RefField<Ref<T>> : std::true_type {};
template <class T>
struct RefList : std::false_type {};
template <class T>
struct RefList<std::vector<Ref<T>>> : std::true_type {};
}  // namespace detail

/// Carries one component's fields to its copy (Instantiate) without a json
/// document in between: the original's Reflect (a Save) records each value,
/// the copy's Reflect (a Load) takes them back, matched by name, in order.
/// Plain values are copied as they are, references as the objects they name
/// (the copy's Fields maps objects of the copied tree to their copies, as
/// its ResolveObject would), rotations as the euler degrees a file would
/// hold; everything else goes through its codec's json with the two Fields.
/// A name the copy visits that was not recorded is left as it is, as a
/// member absent from a file. Clear() makes it ready for the next component
/// (keeping its room); Rewind() plays the same recording again (into the
/// next copy of one original, Copier).
class FieldTape {
 public:
  /// What a reference recorded on the tape lands on in the copy.
  using Remap = GameObject* (*)(const void* context, GameObject* original);
  void SetRemap(Remap remap, const void* context) {
    remap_ = remap;
    context_ = context;
  }
  void Clear() {
    slots_.clear();
    next_ = 0;
    bytes_.clear();
    strings_.clear();
    objects_.clear();
    refs_.clear();
    json_.clear();
  }
  void Rewind() { next_ = 0; }

  template <class T>
  void Record(const char* name, const T& value, Fields& f) {
    Slot s{name, Kind::Json, 0, 0};
    if constexpr (std::is_same_v<T, std::string>) {
      s.kind = Kind::String;
      s.index = strings_.size();
      strings_.push_back(value);
    } else if constexpr (detail::PlainField<T>::value && std::is_trivially_copyable_v<T>) {
      s.kind = Kind::Bytes;
      PutBytes(s, &value, sizeof(T));
    } else if constexpr (detail::PlainField<T>::value) {
      s.kind = Kind::Object;
      s.index = objects_.size();
      objects_.push_back(std::make_shared<T>(value));
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      // A file holds euler degrees: the copy gets the rotation they make.
      const Vector3 e = value.eulerAngles();
      if (std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z)) {
        const Quaternion q = Quaternion::Euler(e);
        s.kind = Kind::Bytes;
        PutBytes(s, &q, sizeof q);
      } else {
        s.index = json_.size();
        json_.push_back(FieldCodec<T>::Save(value, f));
      }
    } else if constexpr (detail::RefField<T>::value) {
      s.kind = Kind::Ref;
      s.index = refs_.size();
      s.count = 1;
      refs_.push_back(RefTarget(value));
    } else if constexpr (detail::RefList<T>::value) {
      s.kind = Kind::Ref;
      s.index = refs_.size();
      s.count = value.size();
      for (const auto& r : value) refs_.push_back(RefTarget(r));
    } else {
      s.index = json_.size();
      json_.push_back(FieldCodec<T>::Save(value, f));
    }
    slots_.push_back(s);
  }

  template <class T>
  void Play(const char* name, T& value, Fields& f) {
    const Slot* s = Find(name);
    if (!s) return;
    if constexpr (std::is_same_v<T, std::string>) {
      if (s->kind == Kind::String) value = strings_[s->index];
    } else if constexpr (detail::PlainField<T>::value && std::is_trivially_copyable_v<T>) {
      if (s->kind == Kind::Bytes) std::memcpy(&value, bytes_.data() + s->index, sizeof(T));
    } else if constexpr (detail::PlainField<T>::value) {
      if (s->kind == Kind::Object) value = *static_cast<const T*>(objects_[s->index].get());
    } else if constexpr (std::is_same_v<T, Quaternion>) {
      if (s->kind == Kind::Bytes) std::memcpy(&value, bytes_.data() + s->index, sizeof(T));
      else if (s->kind == Kind::Json) FieldCodec<T>::Load(json_[s->index], value, f);
    } else if constexpr (detail::RefField<T>::value) {
      if (s->kind == Kind::Ref) value = Land<T>(refs_[s->index]);
    } else if constexpr (detail::RefList<T>::value) {
      if (s->kind == Kind::Ref) {
        T out(s->count);
        for (size_t i = 0; i < s->count; ++i) {
          try {
            out[i] = Land<typename T::value_type>(refs_[s->index + i]);
          } catch (const FieldError& e) {
            throw FieldError("element " + std::to_string(i) + ": " + e.what());
          }
        }
        value = std::move(out);
      }
    } else {
      if (s->kind == Kind::Json) FieldCodec<T>::Load(json_[s->index], value, f);
    }
  }

 private:
  enum class Kind { Bytes, String, Object, Ref, Json };
  struct Slot {
    const char* name;
    Kind kind;
    size_t index;
    size_t count;
  };
  // A reference as the original holds it: the object it names, and for a
  // component reference the component (its type name goes in an error).
  struct Target {
    GameObject* object;
    const Component* component;
  };
  template <class R>
  static Target RefTarget(const R& r) {
    if constexpr (std::is_same_v<R, Ref<GameObject>>) {
      return {r.get(), nullptr};
    } else {
      const auto* c = r.get();
      return {c ? c->gameObject() : nullptr, c};
    }
  }
  template <class R>
  R Land(const Target& t) const {
    if (!t.object) return R(nullptr);
    GameObject* g = remap_ ? remap_(context_, t.object) : t.object;
    if (!g) return R(nullptr);
    if constexpr (std::is_same_v<R, Ref<GameObject>>) {
      return R(g);
    } else {
      using C = std::remove_pointer_t<decltype(std::declval<R>().get())>;
      C* c = g->GetComponent<C>();
      if (!c) throw FieldError("object '" + g->Path() + "' has no component \"" + t.component->TypeName() + "\"");
      return R(c);
    }
  }
  void PutBytes(Slot& s, const void* p, size_t n) {
    s.index = bytes_.size();
    bytes_.resize(bytes_.size() + n);
    std::memcpy(bytes_.data() + s.index, p, n);
  }
  // The next slot when the visits match (they nearly always do), else by name.
  const Slot* Find(const char* name) {
    if (next_ < slots_.size() &&
        (slots_[next_].name == name || std::strcmp(slots_[next_].name, name) == 0))
      return &slots_[next_++];
    for (const Slot& s : slots_)
      if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
  }
  std::vector<Slot> slots_;
  size_t next_ = 0;
  std::vector<unsigned char> bytes_;
  std::vector<std::string> strings_;
  std::vector<std::shared_ptr<void>> objects_;
  std::vector<Target> refs_;
  std::vector<nlohmann::json> json_;
  Remap remap_ = nullptr;
  const void* context_ = nullptr;
};

/// One component's fields as a scene file set them, kept after the file's
/// first build (SceneLoader's built form), so later builds of the same file
/// set the same values without reading json. Recorded during a json load
/// (Fields::SetRecord): for each visited field, in visit order, either
/// "absent" (the file does not name it: the value stays as it is), the
/// typed value the codec produced (when reading it resolved no reference),
/// or the json member itself with the objects its references resolved to
/// (the codec reads it again, and the loader answers each reference from
/// the list). Replayed with Fields::SetReplay into a new component of the
/// same type whose earlier fields were set the same way, so each codec
/// would have produced the same value. A replay that visits other names or
/// types than the recording throws ReplayMismatch (the loader then builds
/// from json).
class FieldValues {
 public:
  /// A replay that does not follow its recording.
  struct ReplayMismatch : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  /// The references a recording resolved, in order, as the loader names them
  /// (the loader's ResolveObject appends while recording).
  std::vector<int32_t>& refs() { return refs_; }
  size_t size() const { return slots_.size(); }

  void KeepAbsent(const char* name) { slots_.push_back({name, Kind::Absent, nullptr, nullptr, nullptr, 0, 0}); }
  template <class T>
  void Keep(const char* name, const T& value, const nlohmann::json& member, size_t refsBefore) {
    Slot s{name, Kind::Json, TypeKey<T>(), nullptr, &member, static_cast<uint32_t>(refsBefore),
           static_cast<uint32_t>(refs_.size())};
    if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
      if (s.refEnd == s.refBegin) {
        s.kind = Kind::Value;
        s.value = std::make_shared<T>(value);
      }
    }
    slots_.push_back(std::move(s));
  }

  /// Replay of one field (Fields::operator() with a replay set).
  template <class T>
  void Set(const char* name, T& value, Fields& f) const;

 private:
  friend class Fields;
  enum class Kind : uint8_t { Absent, Value, Json };
  struct Slot {
    const char* name;
    Kind kind;
    const void* type;
    std::shared_ptr<void> value;   // Value: a T
    const nlohmann::json* member;  // Json: in the kept parse of the file
    uint32_t refBegin, refEnd;     // Json: its references in refs_
  };
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  std::vector<Slot> slots_;
  std::vector<int32_t> refs_;
};

inline size_t Fields::RefsKept() const { return record_->refs().size(); }
inline bool Fields::ReplayDone() const { return replay_ && replayNext_ == replay_->size(); }
inline int32_t Fields::TakeRef() {
  if (!replay_ || refNext_ >= refEnd_)
    throw FieldValues::ReplayMismatch("a field resolved more references than when it was kept");
  return replay_->refs_[refNext_++];
}
inline void Fields::KeepAbsent(const char* name) { record_->KeepAbsent(name); }
template <class T>
void Fields::Keep(const char* name, const T& value, const nlohmann::json& member, size_t refsBefore) {
  record_->Keep(name, value, member, refsBefore);
}

template <class T>
void FieldValues::Set(const char* name, T& value, Fields& f) const {
  if (f.replayNext_ >= slots_.size()) throw ReplayMismatch(std::string("field '") + name + "' was not kept");
  const Slot& s = slots_[f.replayNext_++];
  if (s.name != name && std::strcmp(s.name, name) != 0)
    throw ReplayMismatch(std::string("field '") + name + "' where '" + s.name + "' was kept");
  if (s.kind == Kind::Absent) return;
  if (s.type != TypeKey<T>()) throw ReplayMismatch(std::string("field '") + name + "' changed its type");
  if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
    if (s.kind == Kind::Value) {
      value = *static_cast<const T*>(s.value.get());
      return;
    }
  }
  f.refNext_ = s.refBegin;
  f.refEnd_ = s.refEnd;
  try {
    FieldCodec<T>::Load(*s.member, value, f);
  } catch (const nlohmann::json::exception& e) {
    throw FieldError(std::string("field '") + name + "': " + e.what());
  } catch (const FieldError& e) {
    throw FieldError(std::string("field '") + name + "': " + e.what());
  }
}

template <class T>
void Fields::operator()(const char* name, T& value) {
  if (replay_) {
    replay_->Set(name, value, *this);
    return;
  }
  if (!tape_) {
    Visit(name, value);
    return;
  }
  Named(name, [&] {
    if (mode_ == Mode::Load) tape_->Play(name, value, *this);
    else tape_->Record(name, value, *this);
  });
}

// ----- codecs of the built-in types -----------------------------------------

namespace detail {
/// The number j as a double; FieldError when it lies beyond +-limit (a float
/// field given 1e39 would otherwise hold infinity, which no file can say).
double FiniteNumber(const nlohmann::json& j, double limit);
/// The whole number j (an integer, or a float without a fraction) when it
/// lies in [lo, hi]; FieldError otherwise.
long long WholeNumber(const nlohmann::json& j, long long lo, unsigned long long hi);

template <class T>
T IntegerInRange(const nlohmann::json& j) {
  if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(unsigned long long)) {
    if (j.is_number_unsigned()) return static_cast<T>(j.get<unsigned long long>());
  }
  return static_cast<T>(WholeNumber(j, static_cast<long long>(std::numeric_limits<T>::min()),
                                    static_cast<unsigned long long>(std::numeric_limits<T>::max())));
}
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static nlohmann::json Save(const T& v, Fields&) { return v; }
  static void Load(const nlohmann::json& j, T& v, Fields&) {
    if (!j.is_number()) throw FieldError("expected a number, got " + j.dump());
    if constexpr (std::is_integral_v<T>) {
      v = detail::IntegerInRange<T>(j);
    } else {
      v = static_cast<T>(detail::FiniteNumber(j, static_cast<double>(std::numeric_limits<T>::max())));
    }
  }
};

template <>
struct FieldCodec<bool> {
  static nlohmann::json Save(const bool& v, Fields&) { return v; }
  static void Load(const nlohmann::json& j, bool& v, Fields&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + j.dump());
    v = j.get<bool>();
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static nlohmann::json Save(const E& v, Fields&) { return static_cast<long long>(v); }
  static void Load(const nlohmann::json& j, E& v, Fields&) {
    if (!j.is_number_integer()) throw FieldError("expected an enum value (integer), got " + j.dump());
    v = static_cast<E>(detail::IntegerInRange<std::underlying_type_t<E>>(j));
  }
};

template <>
struct FieldCodec<std::string> {
  static nlohmann::json Save(const std::string& v, Fields&) { return v; }
  static void Load(const nlohmann::json& j, std::string& v, Fields&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + j.dump());
    v = j.get<std::string>();
  }
};

namespace detail {
void LoadFloats(const nlohmann::json& j, float* out, int n, const char* what);
}

template <>
struct FieldCodec<Vector2> {
  static nlohmann::json Save(const Vector2& v, Fields&) { return {v.x, v.y}; }
  static void Load(const nlohmann::json& j, Vector2& v, Fields&) { detail::LoadFloats(j, &v.x, 2, "[x, y]"); }
};
template <>
struct FieldCodec<Vector3> {
  static nlohmann::json Save(const Vector3& v, Fields&) { return {v.x, v.y, v.z}; }
  static void Load(const nlohmann::json& j, Vector3& v, Fields&) { detail::LoadFloats(j, &v.x, 3, "[x, y, z]"); }
};
template <>
struct FieldCodec<Vector4> {
  static nlohmann::json Save(const Vector4& v, Fields&) { return {v.x, v.y, v.z, v.w}; }
  static void Load(const nlohmann::json& j, Vector4& v, Fields&) { detail::LoadFloats(j, &v.x, 4, "[x, y, z, w]"); }
};
template <>
struct FieldCodec<Rect> {
  static nlohmann::json Save(const Rect& v, Fields&) { return {v.x, v.y, v.width, v.height}; }
  static void Load(const nlohmann::json& j, Rect& v, Fields&) { detail::LoadFloats(j, &v.x, 4, "[x, y, w, h]"); }
};
template <>
struct FieldCodec<Quaternion> {
  static nlohmann::json Save(const Quaternion& v, Fields&) {
    Vector3 e = v.eulerAngles();
    return {e.x, e.y, e.z};
  }
  static void Load(const nlohmann::json& j, Quaternion& v, Fields&) {
    Vector3 e;
    detail::LoadFloats(j, &e.x, 3, "euler degrees [x, y, z]");
    v = Quaternion::Euler(e);
  }
};
template <>
struct FieldCodec<Color> {
  static nlohmann::json Save(const Color& v, Fields&) { return {v.r, v.g, v.b, v.a}; }
  /// [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
  static void Load(const nlohmann::json& j, Color& v, Fields&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static nlohmann::json Save(const std::vector<T>& v, Fields& f) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Save(e, f));
    return a;
  }
  static void Load(const nlohmann::json& j, std::vector<T>& v, Fields& f) {
    if (!j.is_array()) throw FieldError("expected an array, got " + j.dump().substr(0, 80));
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Load(j[i], out[i], f);
      } catch (const FieldError& e) {
        throw FieldError("element " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static nlohmann::json Save(const std::array<T, N>& v, Fields& f) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Save(e, f));
    return a;
  }
  static void Load(const nlohmann::json& j, std::array<T, N>& v, Fields& f) {
    if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N));
    for (size_t i = 0; i < N; ++i) FieldCodec<T>::Load(j[i], v[i], f);
  }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static nlohmann::json Save(const Ref<GameObject>& v, Fields& f) { return f.RefToJson(v.get()); }
  static void Load(const nlohmann::json& j, Ref<GameObject>& v, Fields& f) { v = Ref<GameObject>(f.ResolveObject(j)); }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static nlohmann::json Save(const Ref<T>& v, Fields& f) {
    T* c = v.get();
    if (!c) return nullptr;
    nlohmann::json j = f.RefToJson(c->gameObject());
    if (j.is_object()) j["component"] = c->TypeName();
    return j;
  }
  static void Load(const nlohmann::json& j, Ref<T>& v, Fields& f) {
    GameObject* g = f.ResolveObject(j);
    if (!g) {
      v = nullptr;
      return;
    }
    T* c = g->GetComponent<T>();
    if (!c) {
      std::string want = j.is_object() && j.contains("component") ? j["component"].dump() : "the field's type";
      throw FieldError("object '" + g->Path() + "' has no component " + want);
    }
    v = Ref<T>(c);
  }
};

}  // namespace Arena
