/*
 * Resolves a table of static Java methods once and later decides, call by call, whether one may be
 * made. Slots follow the table's order, so one index finds the class, the id and the name. Callers
 * ask envFor first and skip the call on nullptr. The table and the owner text are kept as pointers
 * and must outlive the object.
 */
#include "hosts/android/jni/JniStaticMethods.h"

#include <cstring>

#include "engine/base/Log.h"

namespace {

const char* shortName(const char* className) {
    const char* slash = std::strrchr(className, '/');
    return slash ? slash + 1 : className;
}

}  // namespace

JniStaticMethods::JniStaticMethods(JavaVM* vm, JNIEnv* env, const jninames::HostMethod* table,
                                   int count, const char* owner)
    : vm_(vm),
      table_(table),
      who_(owner),
      gameThread_(std::this_thread::get_id()),
      methods_(static_cast<std::size_t>(count)) {
    for (int m = 0; m < count; ++m) {
        const jninames::HostMethod& wanted = table[m];
        jclass* found = nullptr;
        // Methods of one class share one lookup: the nine host methods name two classes, so
        // FindClass runs twice.
        for (auto& [name, cls] : classes_)
            if (name == wanted.className) found = &cls;
        if (found == nullptr) {
            jclass local = env->FindClass(wanted.className);
            jclass global = nullptr;
            if (local == nullptr) {
                env->ExceptionClear();
                engine::log("%s: the class %s is missing; its calls are skipped", who_,
                            wanted.className);
            } else {
                global = static_cast<jclass>(env->NewGlobalRef(local));
                env->DeleteLocalRef(local);
            }
            // A missing class is remembered as null, so its other methods neither search nor log
            // again.
            classes_.emplace_back(wanted.className, global);
            // Points into the vector, so it is good only until the next emplace_back.
            found = &classes_.back().second;
        }
        if (*found == nullptr) continue;
        jmethodID id = env->GetStaticMethodID(*found, wanted.name, wanted.signature);
        if (id == nullptr) {
            env->ExceptionClear();
            engine::log("%s: %s.%s %s is missing; its calls are skipped", who_,
                        shortName(wanted.className), wanted.name, wanted.signature);
            continue;
        }
        methods_[static_cast<std::size_t>(m)] = Method{*found, id};
    }
}

void JniStaticMethods::release(JNIEnv* env) {
    for (auto& [name, cls] : classes_) {
        // Methods only borrow these references, so each is deleted once, here; emptying the slots
        // below makes later envFor calls return nullptr.
        if (cls != nullptr) env->DeleteGlobalRef(cls);
        cls = nullptr;
    }
    for (Method& method : methods_) method = Method{};
}

JNIEnv* JniStaticMethods::envFor(int index) const {
    // Tested first, so a missing method stays quiet on any thread.
    if (methods_[static_cast<std::size_t>(index)].id == nullptr) return nullptr;
    if (std::this_thread::get_id() != gameThread_) {
        engine::log("%s: %s called off the game's thread; skipped", who_, table_[index].name);
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // GetEnv never attaches a thread; it only succeeds on one the JVM already knows.
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        engine::log("%s: %s called on a thread the JVM does not know; skipped", who_,
                    table_[index].name);
        return nullptr;
    }
    return env;
}
