#pragma once

// The benchmark's scene world with its maps. Beside the TalmereWorld it is
// the scene world the cut clips look for (Scene::Cut::Clip::ICutSceneWorld): the map
// layout actor (kind 19), the camera (the camera actor when the scene has
// one, else the view camera the cuts drive) and the cut manager services that
// run the background set-up's map command on the map actor.
//
// It owns the map model drawables (the layout's drawable factory makes every
// background model through them) and tears the map down before its actor
// container: the map actor goes first, with its layouts and their drawables,
// which give their background actors back to the container while it and the
// drawables' host are still whole; then the display manager forgets the
// factory, then the host goes.
//
// Per scene (the region the map shows, named after its cut) it counts the
// frames drawn, the draw calls of the model pass and the visible background
// instances, and writes them to the state report when it goes.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Cut/CutEffectPackage.h"
#include "Application/Scene/Actor/Map/Cut/FrameShares.h"
#include "Application/Scene/Actor/Map/Cut/MapCutCamera.h"
#include "Application/Scene/Actor/Map/Cut/MapCutDirection.h"
#include "Application/Scene/Actor/Map/Cut/MapCutServices.h"
#include "Application/Scene/Actor/Map/Cut/MapCutSound.h"
#include "Application/Scene/Actor/Map/Cut/SceneResultFile.h"
#include "Application/Scene/Actor/Map/ModelScene/MapLayoutModelView.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"
#include "Application/Scene/Actor/Map/Weather/MapBgEnvironment.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/SceneThreadImpl.h"
#include "src/Fw/Base/RendererSeam.h"

namespace YORB::Ulka::Engine::Fw::Framework::Draw {
class WorldDrawManager;
}
namespace YORB::Ulka::Engine::Fw::SceneObject {
class ModelObject;
class RendererInstanceCreator;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace Application::Scene::Actor {
class TalmereActor;
}

namespace Application::Scene::Actor::Map::Cut {

// What a scene drew while the map showed it.
struct SceneFigures {
  std::uint64_t frames = 0;
  std::uint64_t drawCalls = 0;
  std::uint64_t visibleInstances = 0;  // summed over the frames
  std::uint32_t maxVisibleInstances = 0;
  std::uint32_t maxDrawCalls = 0;
  // The region's layout blocks, and the most of them loaded at once.
  std::uint32_t blocks = 0;
  std::uint32_t loadedBlocks = 0;
  // Frames drawn while the map was not loading (and whether the last one
  // was), frames whose view a cut camera had set since the frame before, and
  // frames drawn while the map was not loading once a cut camera had set the
  // view (a static shot sets it once or twice only).
  std::uint64_t settledFrames = 0;
  bool settledNow = false;
  std::uint64_t cameraFrames = 0;
  std::uint64_t settledAfterCamera = 0;
  // Whether the map was seen loading in this scene, and the frames drawn
  // settled since (the region the scene changed to is in by then).
  bool sawLoading = false;
  std::uint64_t settledAfterLoading = 0;
  // The most effects alive at once and the most of their units.
  std::uint32_t maxEffects = 0;
  std::uint32_t maxEffectUnits = 0;
  // Effect particles drawn as billboard quads, and those with a texture.
  std::uint64_t effectQuads = 0;
  std::uint64_t texturedEffectQuads = 0;
  // The most layout sound emitters of the loaded blocks that had a sound
  // playing in one frame.
  std::uint32_t maxSoundEmitters = 0;
  // The most environment sounds playing in one frame and the highest level
  // one of them reached.
  std::uint32_t maxEnvironmentSounds = 0;
  float maxEnvironmentLevel = 0.0f;
  // The most layout characters of the loaded blocks carrying their model in
  // one frame, and the most of them playing a motion.
  std::uint32_t maxLayoutCharacters = 0;
  std::uint32_t maxLayoutCharacterMotions = 0;
  // The scene thread's CPU time: whole frames and the effects updates,
  // physics steps and sound work within them (frames measured).
  std::uint64_t timedFrames = 0;
  std::uint64_t frameCpuNs = 0;
  std::array<std::uint64_t, FrameShares::kGroupCount> groupCpuNs{};
  std::uint64_t mixCpuNs = 0;  // the sound mixer's thread
  // The time the measured frames took, for the frames per second.
  std::uint64_t wallNs = 0;
  // The engine's own CPU time: the scene thread's time in the drawing
  // device's GL work (within frameCpuNs), the render thread's CPU time and
  // its time in the device's GL work (the measured frames), and the scene
  // thread's tasks as the engine's task profiler timed them, over the
  // frames it kept whole.
  std::uint64_t sceneDeviceNs = 0;
  std::uint64_t renderCpuNs = 0;
  std::uint64_t renderDeviceNs = 0;
  std::uint64_t profiledFrames = 0;
  std::uint64_t profiledTaskNs = 0;      // by the thread's CPU clock
  std::uint64_t profiledTaskWallNs = 0;  // by the performance counter
  std::uint64_t profiledSceneDeviceNs = 0;
  // Whether the frames were drawn on the drawing device (else recorded).
  bool drawingDevice = false;
  bool shotTaken = false;
  // The cuts' main character (the actor named after the main cut actor
  // number): frames in which it had its model and was shown, and where it
  // stood in the last of them.
  std::uint64_t characterFrames = 0;
  std::array<float, 3> characterPosition{};
  // Where it stood in the first of those frames, and the ground distance it
  // covered from frame to frame since.
  std::array<float, 3> characterStart{};
  double characterTravel = 0.0;
  // Frames in which a ray found ground under the character, and the largest
  // height between its feet and that ground (feet sunk in or floating).
  std::uint64_t groundFrames = 0;
  double maxGroundGap = 0.0;
  // The same in the frames in which it walked (moved along the ground): the
  // frames of its walk, after the map's ground was in.
  std::uint64_t walkGroundFrames = 0;
  double maxWalkGroundGap = 0.0;
  // The most motions the character's model played at once.
  std::int32_t maxCharacterMotions = 0;
  // The motions the cut's clips started on the character, by name, in the
  // order they were first seen.
  std::vector<std::string> cutMotions;
  // The character's cape tip in its pinned root's frame: where it was in the
  // first frame the character was shown, and the farthest it moved from
  // there (0 while the chain hangs rigidly with the body).
  bool capeSeen = false;
  std::array<double, 3> capeFirst{};
  double maxCapeSwing = 0.0;
  // The sound output: whether the engine had its output voice (a device or
  // the capture opened), the driver's underrun counter at its highest (it
  // counts from the engine's start), and the captured mix's squares and
  // samples (capture mode only) for its level over the scene.
  bool soundOutput = false;
  std::uint32_t soundUnderruns = 0;
  std::uint32_t streamUnderruns = 0;  // of them, the streamed voices'
  double mixSquares = 0.0;
  std::uint64_t mixSamples = 0;
  // The plane fade and the shadow maps.
  DirectionFigures direction;
  // The most times the view cut from one cut camera to another since the
  // scene's set-up (its shots), and the frames whose picture the renderer's
  // filter chain ran the glare, and the depth of field, over.
  std::uint32_t cameraSwitches = 0;
  std::uint64_t glareFrames = 0;
  std::uint64_t depthOfFieldFrames = 0;
  // The strength of the wind the characters' chains got (their wind forces'
  // strength after the layouts' wind was applied): whether any chain had a
  // wind force, the strongest and the calmest.
  bool chainWindSeen = false;
  float chainWindPeak = 0.0f;
  float chainWindCalm = 0.0f;
};

// The renderer side of the world's model objects: the world's draw manager
// (which makes and owns the renderer's draw manager whose layers the models
// are filed in) and the instance creator. A base made before the world and
// gone after it, so that the world's actors release their models into it.
class MapCutDrawParts {
 public:
  MapCutDrawParts();
  ~MapCutDrawParts();
  MapCutDrawParts(const MapCutDrawParts&) = delete;
  MapCutDrawParts& operator=(const MapCutDrawParts&) = delete;
  // The setup with these parts as the world's draw manager and creator.
  TalmereWorldSetup WithDrawParts(TalmereWorldSetup setup);

 private:
  std::unique_ptr<YORB::Ulka::Engine::Fw::Framework::Draw::WorldDrawManager> drawManager_;
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::RendererInstanceCreator> creator_;
};

// The world's camera task writes the view and projection here: the render
// interface's transforms, which the model pass copies as its camera.
class RenderInterfaceTransforms final : public YORB::Ulka::Engine::Fw::SceneObject::ITransformSink {
 public:
  void SetTransform(std::int32_t slot, const YORB::Ulka::Engine::Math::Matrix& matrix) override;
};

class MapCutWorld final : private MapCutDrawParts,
                          private MapCutSoundParts,
                          public TalmereWorld,
                          public Application::Scene::Cut::Clip::ICutSceneWorld,
                          public Application::Scene::Cut::Clip::ICutDirectionScene,
                          public Application::Scene::Cut::Clip::ILayoutClipScene,
                          public ISceneShotSource {
 public:
  // A scene's picture is due once its map has been drawn settled for this
  // many frames after its cut's camera first set the view or after the map
  // was seen loading the scene's region (a cut's loading block may still show
  // the view and the map the scene before left), in a frame drawn while the
  // map was not loading.
  static constexpr std::uint64_t kShotSettledFrames = 4;
  static constexpr std::uint64_t kShotCameraFramesWhileLoading = 16;
  // The start-up pictures are taken once each, of what the windows drew: the
  // rating screen's ("rating") once its card has been drawn fully opaque
  // (opened, faded in, no fade over it) for this many frames in a row, the
  // logo's ("logo") once its animation's last frame has. Neither waits on a
  // clock, so a slow machine still gets the finished screens; a screen that
  // never shows fully just leaves its picture out.
  static constexpr std::uint32_t kStartupShotOpaqueFrames = 3;
  static constexpr const char kRatingShotTexture[] = "ESRB.win32.gtex";
  static constexpr const char kLogoShotTexture[] = "YorbLogoPhaseHd_14.win32.gtex";

  // `reportPath`: where the per-scene lines go (empty: the state report named
  // by CORVANE_STATE_REPORT, none without it).
  explicit MapCutWorld(const TalmereWorldSetup& setup, float aspect = 16.0f / 9.0f,
                       std::string reportPath = std::string());
  ~MapCutWorld() override;

  // The scene thread's layout set-up has run: the map model drawables go in
  // (background actor kinds 20 and 21 and the layout's drawable factory).
  // False when they cannot be installed (no draw manager or display manager).
  bool InstallMapDrawables();
  bool HasMapDrawables() const { return drawables_ != nullptr; }
  ModelScene::MapModelDrawables* GetMapDrawables() const { return drawables_.get(); }

  MapCutCamera& GetViewCamera() { return camera_; }
  MapCutServices& GetCutServices() { return services_; }
  const std::map<std::string, SceneFigures>& GetSceneFigures() const { return figures_; }
  const CutEffectPackage& GetCutEffects() const { return cutEffects_; }
  // The lines WriteSceneReport writes.
  std::string SceneReportLines() const;
  // The result file's lines: each scene in the order it was first shown.
  std::vector<SceneResult> SceneResults() const;

  // Scene::Cut::Clip::ICutSceneWorld.
  using TalmereWorld::GetCameraActor;
  Interfaces::ICameraActor* GetCameraActor() override;
  Interfaces::IMapLayoutActor* GetMapLayoutActor() override;
  Application::Scene::Cut::Clip::ICutManagerServices* GetCutManagerServices() override { return &services_; }

  // Scene::Cut::Clip::ILayoutClipScene: the renderer's two sky sets, and the eye
  // of the view camera the scene is drawn with.
  Application::Scene::Cut::Clip::SkySets GetSkySets() override;
  bool GetCameraPosition(YORB::Ulka::Engine::Math::Vector& out) const override;

  // Scene::Cut::Clip::ICutDirectionScene: the cuts' music and sounds (MapCutSound).
  Application::Scene::Cut::Clip::ICutDirection* GetCutDirection() override { return &cutSound_; }
  Application::Scene::Cut::Clip::IPlaneFader* GetPlaneFader() override { return &planeFade_; }
  Application::Scene::Cut::Clip::ISoundVolumes* GetSoundVolumes() override { return &cutSound_; }
  Application::Scene::Cut::Clip::ISoundEmitter* GetCameraEmitter() override { return &cutSound_; }
  Application::Scene::Cut::Clip::IDirectionCharacter* GetFocusCharacter() override { return nullptr; }
  Application::Scene::Cut::Clip::IShadowSettings* GetShadowSettings() override { return nullptr; }

  // The actors' late updates, then the distance culling of every background
  // actor in one pass (their culling table).
  void PreStep() override;
  // A frame's end: the current scene's figures.
  void FrameStep() override;
  // The map goes while the cut scheduler still lives: the weather layouts'
  // time lines hold its schedules.
  void PreFinalize() override {
    planeFade_.Clear();
    ReleaseMap();
  }
  // ISceneShotSource: the rating screen once, the logo once, then each scene
  // once, when its map has settled.
  std::string TakeSceneShotName() override;
  // Before any scene: the rating screen's picture, then the logo's.
  std::string TakeStartupShotName();

  // The library layout's blocks as the map streams them: a block's instances
  // are built (its share groups get their slots), a block goes.
  using LibraryBlock = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock;
  void OnLibraryBlockBuilt(const LibraryBlock* block);
  void OnLibraryBlockGone(const LibraryBlock* block);

  // The world a scene thread's factory makes: context is the world settings
  // the benchmark path keeps (BenchmarkWorldSettings).
  static ISceneWorld* Create(void* context);

 private:
  void CountFrame();
  void CountEffects(SceneFigures& figures) const;
  // The cuts' main character's figures of the frame.
  void CountCharacter(SceneFigures& figures);
  // The motions the cut's clips play on the character, by name.
  static void CountCutMotions(const TalmereActor& character, SceneFigures& figures);
  // The height between its feet and the ground a ray finds under it.
  void CountGroundGap(const YORB::Ulka::Engine::Math::Vector& position, bool walked, SceneFigures& figures);
  static void CountSound(SceneFigures& figures);
  // The layouts' wind to the chains' wind forces, and what they got.
  void ApplyLayoutWind();
  void CountChainWind(SceneFigures& figures);
  static void CountCape(const YORB::Ulka::Engine::Fw::SceneObject::ModelObject& model, SceneFigures& figures);
  void ReleaseMap();
  void WriteSceneReport() const;
  void WriteResultFile() const;
  // A scene's CPU times per frame in milliseconds (the engine's parts
  // without the device's GL work) and its frames per second.
  struct SceneCpu {
    double sceneMs = 0.0;          // the task profiler's scene thread tasks
    double sceneClockMs = 0.0;     // the scene thread's CPU clock
    double sceneTaskWallMs = 0.0;  // the profiler's task times by the counter
    double renderMs = 0.0;
    double driverMs = 0.0;  // both threads' time in the device's GL work
    double fps = 0.0;
  };
  static SceneCpu SceneCpuOf(const SceneFigures& figures);

  float aspect_;
  std::string reportPath_;
  RenderInterfaceTransforms transforms_;
  MapCutCamera camera_;
  MapCutServices services_;
  MapCutSound cutSound_;
  ModelScene::MapLayoutModelView culling_;
  // The draw environments the map's background instances take (their
  // layouts' own, the weather's of the same name).
  Map::Weather::MapBgEnvironment bgEnvironment_;
  std::unique_ptr<ModelScene::MapModelDrawables> drawables_;
  std::map<std::string, SceneFigures> figures_;
  std::vector<std::string> sceneOrder_;  // the scenes as first shown
  CutEffectPackage cutEffects_;
  FrameShares shares_;
  std::uint64_t cameraCount_ = 0;  // the cut camera's count at the last frame
  // The effect billboard renderer's quad counts at the last frame.
  std::uint64_t billboardQuads_ = 0;
  std::uint64_t texturedBillboardQuads_ = 0;
  // The cuts' black fade, and the renderer's shadow splits at the last frame.
  MapCutPlaneFade planeFade_;
  ShadowSplitMeter shadowSplits_;
  // Whether each start-up picture was taken.
  bool ratingShotTaken_ = false;
  bool logoShotTaken_ = false;
  // The post-effect chain's glare and depth-of-field runs at the last frame.
  std::uint64_t glareRuns_ = 0;
  std::uint64_t depthOfFieldRuns_ = 0;
};

// The scene thread's layout hook for this world: the application's layout
// over the resource module given as context, then the map drawables.
void InstallMapCutLayout(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld, std::intptr_t startValue,
                         void* resourceModule);

}  // namespace Application::Scene::Actor::Map::Cut
