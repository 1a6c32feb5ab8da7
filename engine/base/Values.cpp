/*
 * Builds the reference-counted values on std::string, std::vector and std::map, with elements held
 * through RefPtr. The create functions return autoreleased objects, so a caller that wants one to
 * outlast the pool's drain must retain it or store it in a container. Lookups hand out plain
 * pointers that the container still owns. The scalar readers of Dictionary go through valueForKey,
 * so they see only String objects under text keys: an Integer stored there reads as 0 or empty
 * text.
 */
#include "engine/base/Values.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

String* String::create(std::string_view text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

int String::intValue() const { return std::atoi(text_.c_str()); }
int64_t String::int64Value() const { return std::atoll(text_.c_str()); }
double String::doubleValue() const { return std::atof(text_.c_str()); }

bool String::boolValue() const {
    // Case is ignored, so "TRUE" and "Yes" count. Other text is read as a number: "0.5" is true,
    // while "0" and "no" both convert to 0.0 and are false.
    if (strcasecmp(text_.c_str(), "true") == 0 || strcasecmp(text_.c_str(), "yes") == 0)
        return true;
    return doubleValue() != 0.0;
}

Integer* Integer::create(int64_t value) {
    auto* i = new Integer(value);
    i->autorelease();
    return i;
}

Double* Double::create(double value) {
    auto* d = new Double(value);
    d->autorelease();
    return d;
}

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Ref* Array::objectAtIndex(size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

void Array::addObject(Ref* object) { items_.emplace_back(object); }

void Array::insertObject(Ref* object, size_t index) {
    // An index past the end is clamped to the size, so the object is appended: index 9 in an array
    // of 3 inserts at 3.
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())),
                  RefPtr<Ref>(object));
}

void Array::removeObjectAtIndex(size_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + static_cast<long>(index));
}

void Array::removeObject(Ref* object) {
    // Removes the first match only; an object added twice is still in the array once afterwards.
    auto it = std::find(items_.begin(), items_.end(), object);
    if (it != items_.end()) items_.erase(it);
}

bool Array::containsObject(const Ref* object) const { return indexOfObject(object) >= 0; }

long Array::indexOfObject(const Ref* object) const {
    // Compares addresses, not contents: two String objects with equal text are different here.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == object) return static_cast<long>(i);
    return -1;
}

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Ref* Dictionary::objectForKey(std::string_view key) const {
    auto it = textKeys_.find(key);
    return it == textKeys_.end() ? nullptr : it->second.get();
}

Ref* Dictionary::objectForKey(intptr_t key) const {
    auto it = intKeys_.find(key);
    return it == intKeys_.end() ? nullptr : it->second.get();
}

void Dictionary::setObject(Ref* object, std::string_view key) {
    // Storing nullptr removes the entry, so a null result from objectForKey means the key is
    // absent.
    if (object == nullptr) {
        removeObjectForKey(key);
        return;
    }
    // The map's std::less<> lets find take the string_view directly; a std::string is built only
    // when a new key goes in.
    auto it = textKeys_.find(key);
    if (it == textKeys_.end())
        textKeys_.emplace(std::string(key), RefPtr<Ref>(object));
    else
        it->second = object;
}

void Dictionary::setObject(Ref* object, intptr_t key) {
    if (object == nullptr)
        intKeys_.erase(key);
    else
        intKeys_[key] = object;
}

void Dictionary::removeObjectForKey(std::string_view key) {
    auto it = textKeys_.find(key);
    if (it != textKeys_.end()) textKeys_.erase(it);
}

void Dictionary::removeObjectForKey(intptr_t key) { intKeys_.erase(key); }

void Dictionary::removeAllObjects() {
    textKeys_.clear();
    intKeys_.clear();
}

std::vector<std::string> Dictionary::allTextKeys() const {
    std::vector<std::string> keys;
    // Keys come out in the map's sorted order, not in the order they were set, and as copies, so a
    // caller may change the dictionary while walking them.
    for (const auto& [k, v] : textKeys_) keys.push_back(k);
    return keys;
}

std::vector<intptr_t> Dictionary::allIntKeys() const {
    std::vector<intptr_t> keys;
    for (const auto& [k, v] : intKeys_) keys.push_back(k);
    return keys;
}

int Dictionary::intForKey(std::string_view key) const {
    const String* s = valueForKey(key);
    return s ? s->intValue() : 0;
}

double Dictionary::doubleForKey(std::string_view key) const {
    const String* s = valueForKey(key);
    return s ? s->doubleValue() : 0.0;
}

std::string Dictionary::textForKey(std::string_view key) const {
    const String* s = valueForKey(key);
    return s ? s->text() : std::string();
}

}  // namespace engine
