# Sources that compile on their own in the unity builds (paths from the
# repository root), each with the first clash the compiler reported when the
# whole folder was one unity file. Add a file here (or to UNITY_EXCLUDE of its
# corvane_module / corvane_test call) when a unity build fails with a
# redefinition or an ambiguity between two files of one folder and renaming the
# file-local names is not practical; remove it once its names are unique.
# See cmake/CorvaneBuildSpeed.cmake and the README's developer notes.
set(CORVANE_UNITY_EXCLUDE
    Component/source/Excel/ExcelSubSheet.cpp  # redefinition of kNormalQueue
    Component/source/Font/Font.cpp  # redefinition of kTab
    Component/source/Install/InstallWriter.cpp  # redefinition of kKiB
    Component/source/Sound/SoundModule.cpp  # redefinition of kTag
    platform/DirectShow/VideoMixingRenderer9.cpp  # redefinition of kBytesPerPixel
    platform/Shell/Registry.cpp  # ambiguating new declaration of State
    src/Common/TaskManager.cpp  # members of anonymous-namespace types (subobject-linkage once included)
    src/Cut/Listeners/CutPostEffectListener.cpp  # redefinition of IsEmpty
    src/Cut/Plugins/Camera/CameraObject.cpp  # redefinition of F32
    src/Cut/Plugins/Motion/MotionClips.cpp  # redefinition of kHoldNormal
    src/Cut/Plugins/Actor/MovementClips.cpp  # redefinition of F32
    src/Cut/Plugins/Actor/PhysicsClips.cpp  # call of overloaded Degrees is ambiguous
    src/Cut/Plugins/Actor/PlacementClips.cpp  # redefinition of VersionOf
    src/Cut/Plugins/Effect/PostEffectClips.cpp  # redefinition of kEndTime
    src/Cut/Plugins/Effect/ShadowClips.cpp  # redefinition of kFlagWord
    src/Cut/Plugins/Sound/SoundEffectClip.cpp  # redefinition of kEndTime
    src/Cut/Plugins/Motion/SubScheduleClips.cpp  # redefinition of kHoldNormal
    src/Cut/Plugins/Actor/TransformClip.cpp  # redefinition of Normalized3
    src/Cut/Scheduler/CutSceneResourceNode.cpp  # IsCutSceneData is not a member of Scheduler
    src/Dw/Animation/RootAnimation.cpp  # kTx conflicts with a previous declaration
    src/Dw/Debug/DebugShapes.cpp  # redefinition of Pack
    src/Dw/Threading/FrameArena.cpp  # ambiguating new declaration of Instance
    src/Dw/Threading/FrameServices.cpp  # DebugState has no member named renderScale
    src/Dw/Device/RenderStateCache.cpp  # ambiguating new declaration of Instance
    src/Dw/Renderer/Core/MaterialParameterBlock.cpp  # redefinition of kFlagsByte
    src/Dw/Renderer/Culling/AabbTreeScene.cpp  # redefinition of kDebugProgram
    src/Dw/Renderer/Culling/CullingOcclusion.cpp  # redefinition of kDebugProgram
    src/Dw/Renderer/Drawables/DrawTagDepth.cpp  # redefinition of kAllChannels
    src/Dw/Renderer/Drawables/SpatialIndex.cpp  # redefinition of kResultGranule
    src/Dw/Renderer/Drawing/DrawManager.cpp  # redefinition of SetState
    src/Dw/Renderer/Drawing/MergedDrawable.cpp  # redefinition of kDrawableNodeFlag
    src/Dw/Renderer/Drawing/MeshDrawDebug.cpp  # redefinition of kDebugProgram
    src/Dw/Renderer/Drawing/MeshDrawTag.cpp  # redefinition of kReadOnlyLock
    src/Dw/Renderer/Drawing/MeshDrawTagDraw.cpp  # redefinition of kCullClockwise
    src/Dw/Renderer/Drawing/ModelInstanceNode.cpp  # redefinition of kReadOnlyLock
    src/Dw/Renderer/Filters/GaussFilter.cpp  # redefinition of kClearTarget
    src/Dw/Renderer/Filters/GlareFilter.cpp  # redefinition of kArgbFormat
    src/Dw/Renderer/Filters/LUTColorCorrectionFilter.cpp  # redefinition of kArgbFormat
    src/Dw/Renderer/Filters/PlaneFilter.cpp  # reference to kAbsentSampler is ambiguous
    src/Dw/Renderer/Filters/ScreenBlurFilter.cpp  # reference to kCullNone is ambiguous
    src/Dw/Renderer/Filters/ScreenFilterChain.cpp  # redefinition of Normalised3
    src/Dw/Renderer/Filters/VolumetricCloudFilter.cpp  # redefinition of kTwoPi
    src/Dw/Renderer/Filters/VolumetricCloudFilterPrograms.cpp  # call of overloaded O is ambiguous
    src/Dw/Renderer/Filters/VolumetricLightFilter.cpp  # reference to kFilterPoint is ambiguous
    src/Dw/Renderer/Filters/VolumetricLightFilterPrograms.cpp  # call of overloaded O is ambiguous
    src/Dw/Renderer/Materials/Material.cpp  # redefinition of kCullClockwise
    src/Dw/Renderer/Materials/ShaderDriver/ShadowMapShaderDriver.cpp  # conflicting declaration kNameBuffer
    src/Dw/Renderer/Materials/ShaderDriver/TextureProjectionShaderDriver.cpp  # conflicting declaration kNameBuffer
    src/Dw/Renderer/Resources/RendererDefaultResources.cpp  # redefinition of kIndex16
    src/Dw/Renderer/Resources/TextureResourceNode.cpp  # redefinition of kFilterNone
    src/Dw/Renderer/Shadows/ProjectionShadow.cpp  # redefinition of kClearTarget
    src/Dw/Renderer/Shadows/ShadowMapCalculator.cpp  # conflicting declaration kPi
    src/Dw/Renderer/Shadows/ShadowShaderDrivers.cpp  # redefinition of kSlopeScaleDepthBias
    src/Dw/Renderer/Shadows/ShadowShaders.cpp  # too few arguments to function V
    src/Dw/Renderer/Shadows/TrapezoidSolver.cpp  # redefinition of Finite
    src/Dw/Display/ReplacementShaders.cpp  # Position is not a member of Usage
    src/Dw/Debug/ScreenDebug.cpp  # redefinition of Identity
    src/Dw/Display/Stereo.cpp  # ambiguating new declaration of State
    src/Dw/Display/TextureBlend.cpp  # redefinition of kEventColour
    src/Fw/Graphics/CrossFadeManager.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/GraphicsManager.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/MayaGrid.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/MultiScreenManager.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/PlaneFadeManager.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/PostEffect.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/RenderTargetPool.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/ShadowManager.cpp  # conflicting declaration g_instance
    src/Fw/Graphics/SwapManager.cpp  # conflicting declaration g_instance
    src/Memory/LeakReport.cpp  # ambiguating new declaration of State
    src/Memory/MemorySpace.cpp  # redefinition of RoundUp
    src/Memory/MemoryStartUp.cpp  # ambiguating new declaration of State
    src/Memory/PhysicsMemoryAllocator.cpp  # ambiguating new declaration of State
    src/Memory/ReceivableHeapSpace.cpp  # redefinition of PlainCopy
    src/Memory/RemovableHeapSpace.cpp  # redefinition of PlainCopy
    src/Memory/SystemHeap.cpp  # redefinition of RoundUp
    tests/Application/Scene/Actor/BenchmarkWorld_test.cpp  # redefinition of kId
    tests/Component/source/Font/TextRoundTrip_test.cpp  # redefinition of TenPixelFont
    tests/Component/source/Xml/NodeArena_test.cpp  # redefinition of Str
    tests/platform/D3D9/D3D9Device_test.cpp  # DeviceTest_TextureRequestsBeyondTheCapsAreRefused_Test has a base DeviceTest who
    tests/platform/Shell/dialog_test.cpp  # redefinition of Seen
    tests/src/Cut/Listeners/PackResourceListener_test.cpp  # ‘namespace <unnamed>::Fw = YORB::Ulka::Engine::Fw::YORB::Ulka::Engine::Fw::Scene
    tests/src/Cut/Plugins/SubSchedule_test.cpp  # no matching function for call to MakeNode
    tests/src/Cut/Plugins/TransformClip_test.cpp  # redefinition of kPiD
    tests/src/Dw/Animation/Runtime_test.cpp  # redefinition of Pairs
    tests/src/Dw/Renderer/Core/FrameRenderTexture_test.cpp  # redefinition of kArgb
    tests/src/Dw/Renderer/Culling/FrameCulling_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Culling/FrameOccluderTree_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Culling/FrameOcclusion_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Culling/FrameSceneTreeRefile_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Drawables/FrameCollector_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Drawing/DrawManagerServices_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Drawing/FrameDrawManagerWiring_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Drawing/FrameDrawManager_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/Renderer/Drawing/MeshDrawDebug_test.cpp  # ‘namespace RendererTest::<unnamed>::M = YORB::Ulka::Engine::YORB::Ulka::Engine::
    tests/src/Dw/Renderer/Drawing/MeshDrawMerged_test.cpp  # ‘namespace RendererTest::<unnamed>::M = YORB::Ulka::Engine::YORB::Ulka::Engine::
    tests/src/Dw/Renderer/Drawing/MeshDrawModel_test.cpp  # ‘namespace RendererTest::<unnamed>::M = YORB::Ulka::Engine::YORB::Ulka::Engine::
    tests/src/Dw/Renderer/Drawing/MeshDrawSilhouette_test.cpp  # ‘namespace RendererTest::<unnamed>::M = YORB::Ulka::Engine::YORB::Ulka::Engine::
    tests/src/Dw/Renderer/Filters/ScreenFilterChain_test.cpp  # redefinition of kArgb
    tests/src/Dw/Renderer/Filters/ScreenFilterDrawing_test.cpp  # redefinition of kArgb
    tests/src/Dw/Renderer/Filters/ScreenFilterSettings_test.cpp  # redefinition of kArgb
    tests/src/Dw/Renderer/Resources/ResourceModel_test.cpp  # redefinition of kSdrb
    tests/src/Dw/Renderer/Shadows/ShadowDrivers_test.cpp  # ‘namespace RendererTest::<unnamed>::M = YORB::Ulka::Engine::YORB::Ulka::Engine::
    tests/src/Dw/Renderer/Shadows/ShadowMapCalculator_test.cpp  # V redeclared as different kind of entity
    tests/src/Dw/Renderer/Shadows/Shadows_test.cpp  # using-directive for FrameTest, whose Box hides the renderer's Box in later files
    tests/src/Dw/ResourceLoader/SkeletonData_test.cpp  # redefinition of Corruption
    tests/src/Dw/SceneGraph/Skeleton_test.cpp  # expected ‘;’ before skeleton
    tests/src/Dw/TaskPool_test.cpp  # redefinition of CountingTask
    tests/src/Fw/Frame/Framework_test.cpp  # could not convert ‘{(&(({anonymous}::FrameworkTest*)this)->{anonymous}::Framewor
    tests/src/Fw/SceneObject/ModelObjectParts_test.cpp  # redefinition of InstanceDouble
    tests/src/Fw/SceneObject/ResourceSceneGraph_test.cpp  # ‘namespace <unnamed>::Res = YORB::Ulka::Engine::Dw::SceneGraph::YORB::Ulka::Engi
    tests/src/Fw/SceneObject/SceneComponents_test.cpp  # ‘namespace <unnamed>::Res = YORB::Ulka::Engine::Dw::SceneGraph::YORB::Ulka::Engi
    tests/src/Fw/SceneObject/ScheduleController_test.cpp  # cannot convert ‘{anonymous}::SkeletonDouble*’ to ‘YORB::Ulka::Engine::Fw::SceneO
    tests/src/Fw/Graphics/SwapManager_test.cpp  # redefinition of EndOfFrameCounter
    tests/yorb/Misc/Utf8StringReference_test.cpp  # redefinition of LeadLength
    tests/yorb/Misc/Utf8String_test.cpp  # redefinition of ReferenceFind
    tools/CutData/CutDataFiles.cpp  # call of overloaded AppendU16 is ambiguous
    tools/CutData/EngineClipRecords.cpp  # call of overloaded AppendU32 is ambiguous
    yorb/Crypt/Sha1Blocks.cpp  # conflicting declaration kBlockSize
    yorb/Data/PackWrite.cpp  # redefinition of kBlockSize
    yorb/File/LocalDir.cpp  # redefinition of Native
)
