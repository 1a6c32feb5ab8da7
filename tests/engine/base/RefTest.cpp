/*
 * Checks when reference-counted objects die and how the value classes look up and convert their
 * data. Probe adds one to a counter owned by the test when it is destroyed, so a test can tell the
 * moment of death without touching freed memory. Objects given to the autorelease pool lose one
 * reference at drain() and live on only if a RefPtr holds another.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

using namespace engine;

namespace {
struct Probe : Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};
}  // namespace

TEST(Ref, PoolFreesUnretainedAndKeepsRetainedMembers) {
    int deaths = 0;
    auto* loose = new Probe(&deaths);
    loose->autorelease();
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    // The count goes from 1 at new to 2 here, and the drain takes it back to 1, so member is then
    // the sole owner.
    RefPtr<Probe> member(kept);
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(member->referenceCount(), 1u);
    member = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, AssigningTheHeldObjectKeepsIt) {
    int deaths = 0;
    RefPtr<Probe> p = makeRef<Probe>(&deaths);
    Probe* raw = p.get();
    // Releasing the old pointer before retaining the new one would drop the count from 1 to 0 and
    // delete the object being assigned.
    p = raw;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(raw->referenceCount(), 1u);
}

// A RefPtr is made from a raw pointer and read back only by name: RefPtr<T>(p) and .get().
static_assert(!std::is_convertible_v<Ref*, RefPtr<Ref>>);
static_assert(!std::is_convertible_v<RefPtr<Ref>, Ref*>);
static_assert(std::is_constructible_v<RefPtr<Ref>, Ref*>);
static_assert(std::is_convertible_v<std::nullptr_t, RefPtr<Ref>>);

TEST(Ref, WeakPointerReadsNullOnceTheObjectIsGone) {
    int deaths = 0;
    WeakPtr<Probe> weak;
    {
        RefPtr<Probe> strong = makeRef<Probe>(&deaths);
        weak = strong.get();
        EXPECT_EQ(weak.get(), strong.get());
    }
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(Values, DictionaryKeepsIntegerAndTextKeysApart) {
    auto* d = Dictionary::create();
    d->setObject(String::create("text"), "1");
    d->setObject(String::create("int"), intptr_t{1});
    EXPECT_EQ(d->get<String>("1")->text(), "text");
    // Text "1" and integer 1 are separate entries, so the second setObject has not replaced the
    // first.
    EXPECT_EQ(d->get<String>(intptr_t{1})->text(), "int");
    EXPECT_EQ(d->intForKey("missing"), 0);
    EXPECT_EQ(d->textForKey("missing"), "");
    AutoreleasePool::current().drain();
}

TEST(Values, StringConvertsLikeTheCLibrary) {
    RefPtr<String> s = makeRef<String>("12.75");
    EXPECT_EQ(s->intValue(), 12);
    EXPECT_DOUBLE_EQ(s->doubleValue(), 12.75);
    EXPECT_EQ(makeRef<String>("abc")->intValue(), 0);
    EXPECT_TRUE(makeRef<String>("true")->boolValue());
    EXPECT_FALSE(makeRef<String>("false")->boolValue());
}
