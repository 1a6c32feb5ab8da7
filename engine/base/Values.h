#pragma once
// Reference-counted value containers: String, Integer, Double, Array and Dictionary (integer and
// text keys). Property lists load into these, with every scalar as a String.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class String : public Ref {
  public:
    static String* create(std::string_view text);
    const std::string& text() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    /// Integer conversion as C's atoi: leading digits, 0 when there are none.
    int intValue() const;
    int64_t int64Value() const;
    /// Real conversion as C's atof: 0.0 when the text is not a number.
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    /// "true", "yes" or a non-zero number read as true.
    bool boolValue() const;
    bool isEqual(const String* other) const { return other && other->text_ == text_; }

    explicit String(std::string_view text) : text_(text) {}

  private:
    std::string text_;
};

class Integer : public Ref {
  public:
    static Integer* create(int64_t value);
    explicit Integer(int64_t value) : value_(value) {}
    int64_t value() const { return value_; }
    int intValue() const { return static_cast<int>(value_); }

  private:
    int64_t value_;
};

class Double : public Ref {
  public:
    static Double* create(double value);
    explicit Double(double value) : value_(value) {}
    double value() const { return value_; }

  private:
    double value_;
};

class Array : public Ref {
  public:
    static Array* create();
    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// The object at index, or nullptr when index is out of range.
    Ref* objectAtIndex(size_t index) const;
    template <class T>
    T* at(size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }
    void addObject(Ref* object);
    void insertObject(Ref* object, size_t index);
    void removeObjectAtIndex(size_t index);
    void removeObject(Ref* object);
    void removeAllObjects() { items_.clear(); }
    bool containsObject(const Ref* object) const;
    long indexOfObject(const Ref* object) const;  // -1 when absent
    Ref* lastObject() const { return items_.empty() ? nullptr : items_.back().get(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<RefPtr<Ref>> items_;
};

/// A dictionary keyed by integers and by text (the two key spaces are separate).
class Dictionary : public Ref {
  public:
    static Dictionary* create();
    size_t count() const { return textKeys_.size() + intKeys_.size(); }

    Ref* objectForKey(std::string_view key) const;
    Ref* objectForKey(intptr_t key) const;
    template <class T>
    T* get(std::string_view key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    template <class T>
    T* get(intptr_t key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    /// The String under key, or nullptr when it is absent or not a String.
    const String* valueForKey(std::string_view key) const { return get<String>(key); }

    void setObject(Ref* object, std::string_view key);
    void setObject(Ref* object, intptr_t key);
    void removeObjectForKey(std::string_view key);
    void removeObjectForKey(intptr_t key);
    void removeAllObjects();

    std::vector<std::string> allTextKeys() const;
    std::vector<intptr_t> allIntKeys() const;
    const std::map<std::string, RefPtr<Ref>, std::less<>>& textEntries() const { return textKeys_; }

    // Convenience readers of scalar entries (absent keys read as 0, false or empty text).
    int intForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::string textForKey(std::string_view key) const;

  private:
    std::map<std::string, RefPtr<Ref>, std::less<>> textKeys_;
    std::map<intptr_t, RefPtr<Ref>> intKeys_;
};

}  // namespace engine
