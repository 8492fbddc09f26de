/*
 * Loads scripts into tasks and checks where their code bytes live and what a failed load leaves
 * behind. The first load of a name reads the file into the engine's object cache, and later loads
 * of that name point at the same bytes. Once the cache is full, a task holds a private copy
 * instead. The last case runs a whole startup without its first script.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::EngineFixture;

class ObjectLoaderTest : public EngineFixture {
protected:
    // Tasks are held by pointer, so a reference returned here stays valid when a later call makes
    // the vector grow.
    ScriptTask& newTask() {
        tasks.push_back(std::make_unique<ScriptTask>(engine));
        return *tasks.back();
    }
    std::vector<std::unique_ptr<ScriptTask>> tasks;
};

TEST_F(ObjectLoaderTest, LoadsSetRunFieldsAndShareCachedBytes) {
    game.writeScript("scene", "call end");
    host.now_ms = 1234;
    ScriptTask& a = newTask();
    ScriptTask& b = newTask();
    ASSERT_TRUE(loadScript(a, "scene"));
    game.writeScript("scene", "push 1\ncall end");  // changed on disk: not read again
    ASSERT_TRUE(loadScript(b, "scene"));
    EXPECT_EQ(engine.objectCache.size(), 1u);
    EXPECT_EQ(a.object.code, b.object.code);
    // The single call takes 5 bytes. The rewritten script is longer by a push, so a size of 5
    // shows that the second load used the cache.
    EXPECT_EQ(a.object.size, 5);
    EXPECT_EQ(a.object.shared, 1);
    EXPECT_EQ(a.ended, 0);
    EXPECT_EQ(a.frameWait, -1);
    // The wake time is taken from the host clock at loading.
    EXPECT_EQ(a.wakeTime, 1234);
    EXPECT_EQ(a.sourceName, "scene");
    EXPECT_EQ(a.lineNumber, -1);
    tasks.clear();  // releasing the tasks leaves the cached bytes
    EXPECT_EQ(engine.objectCache.find("obj\\scene.o")->bytes.size(), 5u);
}

// Three spellings give three entries, although the file lookup itself ignores case and finds the
// one file each time.
TEST_F(ObjectLoaderTest, CacheComparesNamesByteForByte) {
    game.writeScript("foo", "call end");
    ScriptTask& task = newTask();
    ASSERT_TRUE(loadScript(task, "foo"));
    ASSERT_TRUE(loadScript(task, "Foo"));  // the same file on disk, another entry
    ASSERT_TRUE(loadScript(task, "FOO"));
    EXPECT_EQ(engine.objectCache.size(), 3u);
    EXPECT_NE(engine.objectCache.find("obj\\Foo.o"), nullptr);
}

TEST_F(ObjectLoaderTest, FilesBeyondTheCacheArePrivate) {
    game.writeScript("file", "call end");
    ScriptTask& task = newTask();
    for (int i = 0; i < ObjectCache::kMaxEntries; ++i) {
        game.writeScript("f" + std::to_string(i), "call end");
        ASSERT_TRUE(loadScript(task, "f" + std::to_string(i)));
    }
    // The loop has filled the 128 entries, so this new name finds no room and the cache size stays
    // as it was.
    ASSERT_TRUE(loadScript(task, "file"));
    EXPECT_EQ(engine.objectCache.size(), 128u);
    EXPECT_EQ(task.object.shared, 0);
    EXPECT_EQ(task.object.code, task.object.privateBytes.data());
    ASSERT_TRUE(loadScript(task, "f0"));  // chaining away frees the private block
    EXPECT_TRUE(task.object.privateBytes.empty());
    EXPECT_EQ(task.object.shared, 1);
}

TEST_F(ObjectLoaderTest, FallsBackToTheDiscFolder) {
    testing::TempGame disc;
    disc.writeScript("disconly", "call end");
    engine.files.disc.emplace(disc.root());
    ScriptTask& task = newTask();
    ASSERT_TRUE(loadScript(task, "disconly"));
    EXPECT_NE(engine.objectCache.find("obj\\disconly.o"), nullptr);  // the relative path
    EXPECT_FALSE(loadScript(task, "nowhere"));
}

TEST_F(ObjectLoaderTest, FailedLoadsLeaveTheTaskDetached) {
    game.writeScript("scene", "call end");
    ScriptTask& task = newTask();
    ASSERT_TRUE(loadScript(task, "scene"));
    // A failed load does not keep the previous script: the task's code pointer and size are
    // cleared, while the cache entry of the earlier script remains.
    EXPECT_FALSE(loadScript(task, "missing"));
    EXPECT_EQ(task.object.code, nullptr);
    EXPECT_EQ(task.object.size, 0);
    EXPECT_FALSE(loadScript(task, std::string(300, 'a')));  // too long for the path buffer
    EXPECT_FALSE(loadScript(task, "..\\..\\etc\\passwd"));
    EXPECT_NE(engine.objectCache.find("obj\\scene.o"), nullptr);
}

TEST(Startup, MissingAutoexecIsReported) {
    testing::TempGame game;
    testing::TestRuntime test(game.root());
    EXPECT_EQ(test.run(), kExitStartupFailed);
    // A recorded box is a single line, with tabs between its fields and line breaks written out as
    // a backslash and n.
    EXPECT_EQ(test.lines(),
              std::vector<std::string>{
                  "box\twarning\t起動時のエラー\t起動時に必要なファイル(autoexec.o)が読めません"
                  "\\nインストールしたフォルダに異常がないか\\nまたはＣＤがちゃんと挿入されているか"
                  "\\n確認し直してみてください"});
}

}  // namespace
}  // namespace korvex
