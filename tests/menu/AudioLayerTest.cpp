// The interface audio: the scene's clip table, the background-music player and the one-shot pool.
#include "menu/AudioClipManager.h"
#include "menu/BGSoundManager.h"
#include "menu/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zeph;

namespace {

constexpr float frameTime = 1.0f / 60.0f;

// Both scene builders run again on each load, so tables gains one entry per load of "Menu". The
// builder captures this and reads the clip members, which works because loadScene is first called
// in the constructor's body, when every member has been initialised.
class AudioLayerTest : public ::testing::Test {
protected:
    AudioLayerTest() {
        Log::setEcho(false);
        Log::clear();
        // Scene "Menu" has a clip table, "Empty" none.
        engine.setBuildList({{"Menu",
                              [this](Engine& e) {
                                  auto& m = e.createObject("AudioClipManager").add<AudioClipManager>();
                                  // Three slots for three cases: 0 is the music, 1 the one-shot
                                  // click, and 2 is inside the table but holds no clip.
                                  m.Sounds = {music, click, nullptr};
                                  // Entries of earlier loads stay in the vector after their scene
                                  // has been left, so compare these pointers and use only the
                                  // newest one as an object.
                                  tables.push_back(&m);
                              }},
                             {"Empty", [](Engine& e) { e.createObject("Ground"); }}});
        engine.loadScene("Menu");
        run(frameTime);
    }

    void run(float seconds) { engine.runFor(seconds, frameTime); }
    AudioClipManager& table() { return *AudioClipManager::Instance(); }
    // Looks the pool up with findFirst, because Instance() makes a pool when there is none and a
    // mere look would then change what the test checks. Without a pool the result is empty.
    std::vector<PlaySound*> players() {
        std::vector<PlaySound*> out;
        if (SoundManager* pool = engine.findFirst<SoundManager>())
            for (auto& p : pool->players)
                out.push_back(p.get());
        return out;
    }
    // Goes through Instance(), which makes a player if none exists, so call it only where the
    // music player is expected.
    AudioSource& musicSource() { return BGSoundManager::Instance()->source(); }

    Engine engine;
    std::shared_ptr<const AudioClip> music = AudioClip::make("Menu Music", 16.0f);
    std::shared_ptr<const AudioClip> click = AudioClip::make("ButtonClick", 0.5f);
    std::vector<AudioClipManager*> tables;
};

TEST_F(AudioLayerTest, TwoClicksWithinOneClipTakeTwoPlayersAndALaterOneReusesTheFirst) {
    table().Play(MenuSounds::Button);
    // 0.2 s is less than the click's 0.5 s, so the first player is still busy when the second
    // click comes.
    run(0.2f);
    table().Play(1);
    std::vector<PlaySound*> pool = players();
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_TRUE(pool[0]->isPlayingClip && pool[1]->isPlayingClip);
    EXPECT_EQ(pool[0]->object().name, "PlaySound1");
    EXPECT_EQ(pool[1]->object().name, "PlaySound2");
    // The first click counts too: an empty pool has no free player, so both clicks log the
    // message.
    EXPECT_EQ(Log::count("SoundManager:: all players busy, creating a new one"), 2);
    EXPECT_EQ(pool[0]->source().oneShotCount(), 1);

    // The first is free once its clip's length has passed; the second is still busy.
    run(0.4f);
    EXPECT_FALSE(pool[0]->isPlayingClip);
    EXPECT_TRUE(pool[1]->isPlayingClip);
    // Now at 0.6 s the first click (0 to 0.5 s) is over and the second (0.2 to 0.7 s) is not, so
    // this one must land on pool[0] and the pool stays at two.
    table().Play(1);
    EXPECT_EQ(players().size(), 2u);
    EXPECT_TRUE(pool[0]->isPlayingClip);
    run(1.0f);
    EXPECT_FALSE(pool[0]->isPlayingClip || pool[1]->isPlayingClip);
}

TEST_F(AudioLayerTest, ASoundDuringAPauseKeepsItsPlayerSoTheNextTakesANewOne) {
    table().Play(1);
    // A player's busy time counts in scaled time. At scale 0 it stands still however many frames
    // run, so the click is still owed its full 0.5 s.
    engine.setTimeScale(0.0f);
    run(2.0f); // real seconds, far past the clip's length
    ASSERT_EQ(players().size(), 1u);
    EXPECT_TRUE(players()[0]->isPlayingClip);
    table().Play(1);
    EXPECT_EQ(players().size(), 2u);
    engine.setTimeScale(1.0f);
    // With time running again, 0.6 s covers the 0.5 s that both clicks still have to go.
    run(0.6f);
    for (PlaySound* p : players())
        EXPECT_FALSE(p->isPlayingClip);
}

TEST_F(AudioLayerTest, AnIndexOutsideTheTableOrUnsetPlaysNothing) {
    // -1 lies below the table, 2 is the unset slot, 3 is the first index past the end, and the
    // others lie far beyond it.
    for (int index : {-1, 2, 3, 7, 1000}) {
        SCOPED_TRACE(index);
        table().Play(index);
    }
    // These two names must also fall on no clip in the fixture's table; giving the table more
    // clips could make them play and break this test.
    table().Play(MenuSounds::VSSound);
    table().Play(InGameSounds::LevelFail);
    run(frameTime);
    // Asked with findFirst, since Instance() would make the very object that must not be there.
    EXPECT_EQ(engine.findFirst<SoundManager>(), nullptr);
    EXPECT_EQ(engine.findFirst<BGSoundManager>(), nullptr);
}

TEST_F(AudioLayerTest, IndexZeroIsTheLoopingMusicAndPlayingItAgainStartsItOver) {
    table().Play(MenuSounds::BG);
    EXPECT_EQ(engine.findFirst<SoundManager>(), nullptr) << "the music is not a one-shot";
    BGSoundManager* player = BGSoundManager::Instance();
    ASSERT_EQ(player, engine.findFirst<BGSoundManager>());
    EXPECT_EQ(player->object().name, "BGSoundManager");
    AudioSource& s = musicSource();
    EXPECT_EQ(s.clip, music);
    EXPECT_TRUE(s.loop);
    EXPECT_FLOAT_EQ(s.volume, 1.0f);
    run(2.0f);
    ASSERT_TRUE(s.isClipPlaying());
    // Two seconds lie well inside the 16 s clip, so the loop has not wrapped and the time can be
    // compared directly.
    EXPECT_GT(s.time(), 1.5f);

    table().Play(0);
    EXPECT_TRUE(s.isClipPlaying());
    // No frame runs between the call and this check, so a restart reads exactly 0, while music
    // that merely went on would read about 2 s.
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    run(0.5f);
    EXPECT_LT(s.time(), 0.6f);

    // The volume is given in percent: 40 becomes 0.4 on the source.
    player->SetVolume(40.0f);
    EXPECT_FLOAT_EQ(s.volume, 0.4f);
    player->StopPlaying();
    EXPECT_FALSE(s.isPlaying());
    player->StopPlaying(); // stopping a silent player is fine
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioLayerTest, MusicAndPoolOutliveSceneLoadsAndEachLoadSilencesThePlayers) {
    table().Play(0);
    table().Play(1);
    BGSoundManager* player = BGSoundManager::Instance();
    SoundManager* pool = SoundManager::Instance();
    PlaySound* first = players().at(0);
    // Only 0.1 s of the 0.5 s click has gone, so it is still sounding when the scene changes.
    run(0.1f);
    ASSERT_TRUE(first->source().isPlaying());

    engine.loadScene("Empty");
    run(frameTime);
    EXPECT_EQ(BGSoundManager::Instance(), player);
    EXPECT_EQ(SoundManager::Instance(), pool);
    ASSERT_EQ(players().size(), 1u);
    EXPECT_EQ(players()[0], first);
    EXPECT_FALSE(first->source().isPlaying()) << "the old scene's click stops";
    EXPECT_TRUE(first->isPlayingClip) << "but the player stays busy for the clip's time";
    EXPECT_TRUE(musicSource().isClipPlaying()) << "the music goes on until someone stops it";
    EXPECT_EQ(AudioClipManager::Instance(), nullptr) << "this scene has no clip table";
    // Brings the time since the click to a little over 0.6 s, past the clip's 0.5 s, so the player
    // is released although its sound was cut short.
    run(0.5f);
    EXPECT_FALSE(first->isPlayingClip);

    // Back in a scene with a table, the new scene's table is found.
    engine.loadScene("Menu");
    run(frameTime);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(AudioClipManager::Instance(), tables[1]);
}

TEST_F(AudioLayerTest, InstanceTakesAPlayerAlreadyInTheSceneBeforeMakingOne) {
    // These objects must exist before the first Instance() call, or it would make its own and the
    // scene would hold two.
    SceneObject& o = engine.createObject("Music");
    auto& mine = o.add<BGSoundManager>();
    auto& pool = engine.createObject("Sounds").add<SoundManager>();
    pool.isMute = true;
    run(frameTime);
    EXPECT_EQ(BGSoundManager::Instance(), &mine);
    EXPECT_EQ(SoundManager::Instance(), &pool);
    EXPECT_EQ(engine.findAll<BGSoundManager>().size(), 1u);
    ASSERT_TRUE(o.get<AudioSource>()) << "made on creation";
    table().Play(1);
    ASSERT_EQ(players().size(), 1u);
    EXPECT_TRUE(players()[0]->source().mute) << "the pool's mute goes to new players";
    EXPECT_EQ(players()[0]->object().parent(), &pool.object());
}

TEST_F(AudioLayerTest, ANewPlayerIsACopyOfTheTemplateWhenThePoolHasOne) {
    auto& pool = engine.createObject("Sounds").add<SoundManager>();
    SceneObject& templ = engine.createObject("Voice", &pool.object());
    templ.add<AudioSource>().pitch = 1.5f;
    // The template is inactive, yet its copies must play, so the pool has to switch each copy on.
    templ.setActive(false);
    pool.playerTemplate = &templ;
    run(frameTime);
    table().Play(1);
    // Comes in the same frame as the first click, so that player is busy and a second copy is
    // needed.
    table().Play(1);
    ASSERT_EQ(players().size(), 2u);
    for (PlaySound* p : players()) {
        EXPECT_NE(&p->object(), &templ);
        EXPECT_FLOAT_EQ(p->source().pitch, 1.5f);
        EXPECT_TRUE(p->source().isPlaying());
    }
    EXPECT_EQ(players()[1]->object().name.back(), '2');
}

TEST_F(AudioLayerTest, AMissingClipPlaysNothingOnThePool) {
    // Instance() itself makes the pool here, so the empty list below means that a pool exists and
    // added no player for the null clip.
    SoundManager::Instance()->PlayAudioClip(nullptr, 1.0f);
    EXPECT_TRUE(players().empty());
}

} // namespace
