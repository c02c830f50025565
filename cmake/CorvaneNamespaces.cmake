# The namespaces of the tree, read by scripts/check-namespaces.cmake.
#
# CORVANE_NAMESPACE_MAP: "<top folder>=<forms>=<reason>". A file in <top>/A/B
# belongs in the namespace one of the "|"-separated forms names: "{path}"
# stands for A::B, "{}" for A (with ::B after the form), and a form with
# neither names one namespace for the whole top folder. The longest matching
# top folder wins.
set(CORVANE_NAMESPACE_MAP
    "src=YORB::Ulka::Engine::{path}=the engine"
    "Application=Application::{path}=the game client"
    "platform=Platform::{path}=the stand-ins for the operating system's services"
    "yorb=Yorb::{path}=the base library"
    "Component/source=Component::{path}=the game-independent components"
    "launcher=Launcher::{path}=the launcher program"
    # Each tool folder is one program or format library named for itself; the
    # format libraries add Files, the newer tools sit under Tools.
    "tools=Tools::{}|{}|{}Files|Corvane::Tools::{}=each tool folder is one tool named for itself"
    "bench=BenchSupport=the helpers shared by the benchmark programs"
    "fuzz=Fuzz=the helpers shared by the fuzz targets"
    "tests/support=TestSupport=the helpers shared by the tests of every folder")
# Test folders: tests/<path> mirrors <path>; a test uses the namespace of
# <path>, an anonymous one or none.
set(CORVANE_NAMESPACE_TESTS tests)
# Program folders whose files may keep to an anonymous namespace or none.
set(CORVANE_NAMESPACE_PROGRAMS bench fuzz)

# Folder rules: "<folder>=<namespaces>=<reason>" (that folder) or
# "<folder>/**=<namespaces>=<reason>" (and every folder below it). Each names
# a folder whose files keep the namespace of the library they were split
# from; the tests under tests/<folder> follow the same rule.
set(CORVANE_NAMESPACE_FOLDERS
    # The renderer and its device seam keep one namespace; its libraries sort
    # its files by concern, and its callers name it as one.
    "src/Dw/Renderer/**=YORB::Ulka::Engine::Dw::Renderer|YORB::Ulka::Engine::Dw::RenderInterface=the renderer's libraries share the renderer's namespace"
    # The render interface's libraries (device seam, threading, display, debug
    # drawing) sort its files by concern; the files keep the render interface's
    # namespace (and Dw for its memory), which their callers name as one.
    "src/Dw/Debug=YORB::Ulka::Engine::Dw::RenderInterface|YORB::Ulka::Engine::Dw=the render interface's libraries keep its one namespace"
    "src/Dw/Device=YORB::Ulka::Engine::Dw::RenderInterface|YORB::Ulka::Engine::Dw=the render interface's libraries keep its one namespace"
    "src/Dw/Display=YORB::Ulka::Engine::Dw::RenderInterface|YORB::Ulka::Engine::Dw=the render interface's libraries keep its one namespace"
    "src/Dw/Threading=YORB::Ulka::Engine::Dw::RenderInterface|YORB::Ulka::Engine::Dw=the render interface's libraries keep its one namespace"
    # The cut clip library sorts its clips by family into libraries of their
    # own; the clips, their listeners and their users keep one namespace.
    "src/Cut/Plugins/**=YORB::Ulka::Engine::Cut::Plugins=the clip families keep the clip library's one namespace"
    # The physics library names its solvers by what they simulate.
    "src/Dramo/Cloth=YORB::Ulka::Engine::Dramo::ClothDynamics|YORB::Ulka::Engine::Dramo::ClothMath=cloth simulation keeps the physics library's ClothDynamics"
    "src/Dramo/IK=YORB::Ulka::Engine::Dramo::IKDynamics|YORB::Ulka::Engine::Dramo::Controller=inverse kinematics keeps the physics library's IKDynamics"
    "src/Dramo/World=YORB::Ulka::Engine::Dramo::RigidDynamics=the rigid-body world keeps the physics library's RigidDynamics"
    "src/Dramo/Solver=YORB::Ulka::Engine::Dramo::Solver|YORB::Ulka::Engine::Dramo::RigidDynamics=the solver's world-side parts keep RigidDynamics"
    "src/Dramo/Library=YORB::Ulka::Engine::Dramo=the library object is the physics library's root"
    # The physics tests share their doubles across folders in Dramo::Testing.
    "tests/src/Dramo/**=YORB::Ulka::Engine::Dramo=the physics tests share their doubles in the library's Testing"
    # The framework's libraries keep the framework's one namespace.
    "src/Fw/Frame=YORB::Ulka::Engine::Fw::Frame|YORB::Ulka::Engine::Fw::Framework=the frame is the framework's core"
    "src/Fw/Graphics=YORB::Ulka::Engine::Fw::Framework|YORB::Ulka::Engine::Fw::SceneObject=the framework's graphics keep Framework::Graphics"
    "src/Fw/Services=YORB::Ulka::Engine::Fw::Framework=the framework's services keep Framework"
    "src/Fw/Base=YORB::Ulka::Engine::Fw::Framework|YORB::Ulka::Engine::Fw::SceneObject|YORB::Ulka::Engine::Common::ISceneObject=the framework's base seams keep the names their users know"
    # The layout library keeps the name it was written under.
    "src/Lay/Interfaces=YORB::Ulka::Engine::Lay::Parvel=the layout library keeps Parvel"
    "src/Lay/Library/**=YORB::Ulka::Engine::Lay::Parvel=the layout library keeps Parvel"
    # The layout library's fixtures and kind doubles are shared with its benchmarks and fuzz targets.
    "tests/src/Lay/Parvel=LayoutTesting=the layout fixtures are shared with the layout benchmarks and fuzz targets"
    "src/Lay/CutScheduler=YORB::Ulka::Engine::Lay::Default::External::Cut=the layout's cut variants keep the layout defaults' names"
    "src/PackResource=YORB::Ulka::Tools::TargetViewer::PackResource=the packed-file library keeps the viewer tool's namespace its file format was written under"
    "src/Sd/Base=YORB::Ulka::Engine::Sd=the sound base is the sound library's root"
    "src/Sd/Layout/Objects=YORB::Ulka::Engine::Sd::Layout=the sound layout's objects keep Sd::Layout"
    "src/Vfx/Vek/**=YORB::Ulka::Engine::Vfx::Vek=the effect runtime keeps one namespace"
    "src/UlkaVfx/Vek/**=YORB::Ulka::Engine::UlkaVfx::Vek=the effects engine keeps one namespace"
    "Application/Scene/Cut/Clip/**=Application::Scene::Cut::Clip|Application::Scene::Cut::Register=the clips keep one namespace, their registry keeps Register"
    "Application/Scene/Cut/Control=Application::Scene::Cut::Scheduler|Application::Scene::Cut::CutScenePlayer=the cut control keeps the scheduler's and player's names"
    "Application/Scene/Cut/Proxy=Application::Scene::Controllers=the cut proxies are scene controllers"
    "Application/Scene/Environment=Application::Scene::Controllers|Application::Scene::Actor::Map=the environment's controllers and the map parts they drive"
    "Application/Scene/Resource=Application::Scene=the scene's resources keep the scene's namespace"
    "Application/Scene/Actor/CameraActor=Application::Scene::Actor::System=the camera actor is a system actor"
    "Application/Scene/Cut/Scheduler=Application::Scene::Cut::Scheduler|Application::Scene::Cut::Register=the scheduler's clip registry keeps Register"
    "Application/Scene/Shared=Application::Scene::Shared|Application::Scene::Status=the scene status keeps Status"
    "Application/Shell=Application::Main=the shell is the main program's"
    "Application/Lua/Script/Client/Core=Application::Lua::Script::Client=the shared services of the script client keep the client's namespace, below the controls that use them"
    "Application/Talmere=Application=the sample data reader sits at the application's root"
    # The script client's facades and registries are libraries of their own
    # beside the client's core; they keep the client's namespace.
    "Application/Lua/Script/Client/Access=Application::Lua::Script::Client=the client's facades keep the client's namespace"
    "Application/Lua/Script/Client/Registry=Application::Lua::Script::Client=the client's registries keep the client's namespace"
    # The control classes sort into libraries by kind and keep one namespace.
    "Application/Lua/Script/Client/Control/**=Application::Lua::Script::Client::Control=the control classes keep one namespace"
    # The operating-system stand-ins declare its names in one namespace, as its headers do.
    "platform/Kernel=Platform=the kernel stand-ins declare the system's names in one namespace"
    "platform/Shell/**=Platform=the shell stand-ins declare the system's names in one namespace"
    "platform/Winsock=Platform=the Winsock stand-in declares the system's names in one namespace"
    "platform/WinHttp=Platform=the WinHTTP stand-in declares the system's names in one namespace"
    "platform/Upnp=Platform=the UPnP control point stand-in declares the system's names in one namespace"
    "tests/platform/D3D9/GlCalls=Platform::D3D9=the GL call tests stand in for the device's GL entry points"
    "Component/source/Tovi/**=Tovi=the markup toolkit keeps its own root"
    "Component/source/Torrent/Peer=Component::Torrent=the peer-to-peer client's libraries share one namespace"
    "Component/source/Torrent/Tracker=Component::Torrent=the peer-to-peer client's libraries share one namespace"
    "Component/source/Torrent/Client=Component::Torrent=the peer-to-peer client's libraries share one namespace"
    "tests/Component/source/Torrent/Client=Component::Torrent=the peer-to-peer client's tests keep its namespace"
    "tests/Component/source/Torrent/Peer=Component::Torrent=the peer-to-peer client's tests keep its namespace"
    "tests/Component/source/Torrent/Tracker=Component::Torrent=the peer-to-peer client's tests keep its namespace"
    "Component/source/Lua/Work/**=Component::Lua::GameEngine=the work variables keep the script engine's namespace, as the engine's files do"
    "src/Util/UlkaVfx=YORB::Ulka::Util::UlkaVfx=the effect-tool link keeps the tool link's namespace"
    "src/Util/Cut=YORB::Ulka::Util::Cut=the cut-tool link keeps the tool link's namespace"
    "tests/src/Util/Cut=YORB::Ulka::Util::Cut=the cut-tool link's tests keep its namespace")
# File rules: "<file>=<namespaces>=<reason>"; "*" in <file> stands for any
# part of a file name.
set(CORVANE_NAMESPACE_FILES
    "src/Dramo/Base/PhysicsGlobals.h=YORB::Ulka::Engine::Dramo=the physics library's global settings sit at its root"
    "src/Dramo/Cloth/ForceField.*=YORB::Ulka::Engine::Dramo=force fields act on every simulation, not on cloth alone"
    "src/Common/InitialConfiguration.*=YORB::Ulka::Engine::Fw::Framework=the framework's start-up settings, kept below it so that every part can read them"
    "src/Memory/FixedMemory.*=YORB::Ulka::Engine::Lay::Parvel=the layout library's memory, kept with the memory services"
    "src/Memory/LayoutMemory*=YORB::Ulka::Engine::Lay::Parvel=the layout library's memory, kept with the memory services"
    "src/Lay/Default/External/Dramo/TFixedArrayedList.h=YORB::Ulka::Engine::Lay::Parvel=a layout library container the physics variant borrows"
    "src/Vfx/SceneObject/IEffect.h=YORB::Ulka::Engine::Common::ISceneObject=the effect face joins the scene-object faces"
    "src/Vfx/SceneObject/IVfxActor.h=YORB::Ulka::Engine::Common::ISceneObject=the effect actor face joins the scene-object faces"
    "src/Util/FileManagerImplement.*=YORB::Ulka::Util=the asynchronous file manager keeps the file utility's namespace"
    "src/Util/IToolTransport.h=YORB::Ulka::Util=the tool transport keeps the tool link's namespace"
    "src/Util/LocalToolTransport.*=YORB::Ulka::Util=the tool transport keeps the tool link's namespace"
    "src/Util/ToolBlock.*=YORB::Ulka::Util=the tool transport's receive blocks keep the tool link's namespace"
    "src/Util/ToolPlacement.h=YORB::Ulka::Util=the tool transport's placement runs keep the tool link's namespace"
    "src/Util/ITargetCommunicator.*=YORB::Ulka::Util|YORB::Ulka::Tools::TargetViewer::PackResource=the viewer link keeps the file utility's namespace"
    "src/Vfx/Vek/UnitInstance/DataTableMap.*=YORB::Ulka::Engine::Vfx::VfxResourceModel=the material table map keeps the resource model's namespace"
    "Application/Scene/Actor/TalmereReferenceResource.*=Application::Scene=a scene resource that actors hold"
    "Application/Scene/Actor/TalmereVfxActorContainer.*=Application::Scene::Vfx=the scene's effect container that actors hold"
    "Application/Scene/Resource/TalmereFileEvent.*=Application::Misc=the file event the program's other readers share"
    "Component/source/Sound/Facade/SoundSystemDriver.*=Component::Sound=the sound driver the facade and the map cuts share"
    "tools/DrfData/*=DrfFiles=the physics-rig file library, named for its files"
    "tools/Font/FontWriter.*=FontTool=the font tool's writer"
    "tools/LayoutData/LayoutFiles.*=LayoutFiles=the layout file library, named for its files"
    "tests/support/LayoutDoubles.h=LayoutDoubles=layout doubles shared with the benchmarks and fuzz targets"
    "tests/support/ResourceTestFiles.h=ResourceTest=resource files shared with the component's tests and the benchmarks"
    "tests/support/ServeFileThread.h=ResourceTest=resource files shared with the component's tests and the benchmarks"
    "tests/Component/source/Resource/ResourceTestSupport.h=ResourceTest=resource helpers shared with the benchmarks"
    "tests/src/Cut/Scheduler/CutFixture.h=CutTest=its cut records share names with the scheduler's own classes"
    "tests/src/Fw/Frame/Framework_test.cpp=QuietHooks=its hook doubles override the framework's own hook names"
    "tests/src/Lay/Library/Kinds/KindDoubles.h=KindDoubles=kind doubles shared with the layout benchmarks"
    "tests/src/UlkaVfx/Model/RadialBlurPrograms_test.cpp=Platform::D3D9=tests the device's radial-blur programs beside the model that uses them"
    "bench/Cut/PlainCalls.*=CutBench=the plain calls the cut scheduler is measured against"
    "bench/D3D9/DeviceFrames.h=Platform::D3D9=frames drawn on the device stand-in"
    "fuzz/targets/pack_list.cpp=YORB::Ulka::Tools::TargetViewer::PackResource=reads the pack list as its reader does")
# Folders and files whose namespaces change with a move under way: "<folder>/**=<reason>" or "<file>=<reason>".
# None is left: every file's namespace follows its folder or one of the rules above.
set(CORVANE_NAMESPACE_PENDING)
# Headers whose namespace-scope aliases or using-directives go with a move under way: "<header>=<reason>".
# None is left.
set(CORVANE_NAMESPACE_ALIASES_PENDING)
