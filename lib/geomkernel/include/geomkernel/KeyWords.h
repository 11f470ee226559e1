#pragma once
// Single key and label words of the module: block names, keys, registry value
// names, script argument names and property labels. A stored word is written
// and read exactly as spelled here, so that what one build stores the next
// reads. The entity-ID keys are in solidrautils/EntityIDWords.h.
#include "halvane/AString.h"
#include "solidrautils/EntityIDWords.h"

// The "ParamType" words that mark a user-defined primitive's integer and text parameters
inline const AString kUDPParamIntParam = L"IntParam";
inline const AString kUDPParamStringParam = L"StringParam";

// Cross-section keys of the polyline parameters
inline const AString kKeyXSectionType = L"XSectionType";
inline const AString kKeyXSectionOrient = L"XSectionOrient";
inline const AString kKeyXSectionWidth = L"XSectionWidth";
inline const AString kKeyXSectionHeight = L"XSectionHeight";
inline const AString kKeyXSectionNumSegments = L"XSectionNumSegments";
inline const AString kKeyXSectionBendType = L"XSectionBendType";

// Geometry core: the built-in entity list of every top-level part; replay file endings
inline const AString kWordAllObjects = L"AllObjects";
inline const AString kReplaySetupFileEnding = L".setup";
inline const AString kReplayFileEnding = L".GCReplay";

// Module shell, document and view
inline const AString kWord3DModeler = L"3D Modeler";
inline const AString kWordSolidraeditor = L"solidraeditor";
inline const AString kWordSelect = L"Select...";
inline const AString kWordSaveImageParams = L"SaveImageParams";
inline const AString kWordShowAxis = L"ShowAxis";
inline const AString kWordShowGrid = L"ShowGrid";
inline const AString kWordTrue = L"True";
inline const AString kWordFalse = L"False";
inline const AString kWordDefault = L"Default";
inline const AString kWordViewData = L"View Data";
inline const AString kWordRenderMode = L"Render Mode";

// Editor settings block keys
inline const AString kEditorKeySnapMode = L"SnapMode";
inline const AString kEditorKeyGroupByMaterial = L"GroupByMaterial";
inline const AString kEditorKeyGroupSheetByMaterial = L"GroupSheetByMaterial";
inline const AString kEditorKeyWorkingCS = L"WorkingCS";

// Value names of the modeller preferences
inline const AString kPrefRenderMode = L"RenderMode";
inline const AString kPrefSnapMode = L"SnapMode";
inline const AString kPrefMousePixels = L"MousePixels";
inline const AString kPrefCloneBeforeUnite = L"CloneBeforeUnite";
inline const AString kPrefCloneBeforeIntersect = L"CloneBeforeIntersect";
inline const AString kPrefCloneBeforeSubstract = L"CloneBeforeSubstract";
inline const AString kPrefCloneBeforeImprint = L"CloneBeforeImprint";
inline const AString kPrefCloneBeforeProject = L"CloneBeforeProject";
inline const AString kPrefCloneBeforeWrapSheet = L"CloneBeforeWrapSheet";
inline const AString kPrefUseFaceCS = L"UseFaceCS";
inline const AString kPrefCoverLines = L"CoverLines";
inline const AString kPrefImprintWrappedSheet = L"ImprintWrappedSheet";
inline const AString kPrefShowMeasureDialog = L"ShowMeasureDialog";
inline const AString kPrefShowOrientationWhenSelected = L"ShowOrientationWhenSelected";
inline const AString kPrefShowCSForOperation = L"ShowCSForOperation";
inline const AString kPrefDynamicHighlighting = L"DynamicHighlighting";
inline const AString kPrefDisplayUVIsoline = L"DisplayUVIsoline";
inline const AString kPrefSelectLastCmd = L"SelectLastCmd";
inline const AString kPrefExpandTreeOnObjectSelect = L"ExpandTreeOnObjectSelect";
inline const AString kPrefGroupByMaterial = L"GroupByMaterial";
inline const AString kPrefPartColor = L"PartColor";
inline const AString kPrefSelectColor = L"SelectColor";
inline const AString kPrefHighlightColor = L"HighlightColor";
inline const AString kPrefRubberBandColor = L"RubberBandColor";
inline const AString kPrefPartWireColor = L"PartWireColor";
inline const AString kPrefTransparency = L"Transparency";
inline const AString kPrefGridVisible = L"GridVisible";
inline const AString kPrefGridAutoAdjust = L"GridAutoAdjust";
inline const AString kPrefGridType = L"GridType";
inline const AString kPrefGridStyle = L"GridStyle";
inline const AString kPrefNumPixels = L"NumPixels";
inline const AString kPrefDXForGrid = L"dXForGrid";
inline const AString kPrefDYForGrid = L"dYForGrid";
inline const AString kPrefDZForGrid = L"dZForGrid";
inline const AString kPrefDRForGrid = L"dRForGrid";
inline const AString kPrefDThetaForGrid = L"dThetaForGrid";
inline const AString kPrefVisualizeHistoryOperations = L"VisualizeHistoryOperations";
inline const AString kPrefPointEntryMode = L"PointEntryMode";
inline const AString kPrefEditProperty = L"EditProperty";
inline const AString kPrefShowHints = L"ShowHints";
inline const AString kPrefPadding = L"Padding";
inline const AString kPrefOnePadding = L"OnePadding";
inline const AString kPrefFacetingSurfaceTol = L"FacetingSurfaceTol";
inline const AString kPrefFacetingNormalTol = L"FacetingNormalTol";
inline const AString kPrefFacetingSurfaceTol2D = L"FacetingSurfaceTol2D";
inline const AString kPrefFacetingNormalTol2D = L"FacetingNormalTol2D";
inline const AString kPrefValidationCheckLevel = L"ValidationCheckLevel";

// PML builder
inline const AString kWordPML = L"PML";

// Model data manager: minor progress messages
inline const AString kProgressInitializeViewingAndPickingData = L"Initialize viewing and picking data...";
inline const AString kProgressClearPickingData = L"Clear picking data..";
inline const AString kProgressUpdateUIData = L"Update UI data";

// Command data of model-level commands
inline const AString kCmdUnitsParameter = L"Units Parameter";
inline const AString kCmdUnits = L"Units";
inline const AString kCmdRescale = L"Rescale";
inline const AString kCmdSetWCSParameter = L"SetWCS Parameter";
inline const AString kCmdWorkingCoordinateSystem = L"Working Coordinate System";
inline const AString kCmdRenameData = L"Rename Data";
inline const AString kCmdOldName = L"Old Name";
inline const AString kCmdNewName = L"New Name";
inline const AString kCmdRenamePart = L"RenamePart";
inline const AString kCmdSelections = L"Selections";
inline const AString kCmdDelete = L"Delete";
inline const AString kCmdCopy = L"Copy";
inline const AString kCmdPartAttributes = L"Part Attributes";
inline const AString kCmdUseCurrentCS = L"UseCurrentCS";
inline const AString kCmdNewPartsModelFlag = L"NewPartsModelFlag";
inline const AString kCmdExportParameters = L"ExportParameters";
inline const AString kCmdFileName = L"File Name";
inline const AString kCmdMajorVersion = L"Major Version";
inline const AString kCmdMinorVersion = L"Minor Version";
inline const AString kCmdExport = L"Export";
inline const AString kCmdValidationOptions = L"Validation Options";
inline const AString kCmdParameters = L"Parameters";
inline const AString kCmdPaste = L"Paste";
inline const AString kCmdImportFromClipboard = L"ImportFromClipboard";

// Command data of geometry commands
inline const AString kGeomCmdBlankParts = L"Blank Parts";
inline const AString kGeomCmdToolParts = L"Tool Parts";
inline const AString kGeomCmdBodyName = L"BodyName";
inline const AString kGeomCmdXPosition = L"XPosition";
inline const AString kGeomCmdYPosition = L"YPosition";
inline const AString kGeomCmdZPosition = L"ZPosition";
inline const AString kGeomCmdPlane = L"Plane";
inline const AString kGeomCmdPoint = L"Point";
inline const AString kGeomCmdEntityList = L"Entity List";
inline const AString kGeomCmdBaseFaces = L"BaseFaces";
inline const AString kGeomCmdSnapFaces = L"SnapFaces";

// 3D display, clip planes
inline const AString kClipClipPlanes = L"ClipPlanes";
inline const AString kClipClipPlaneOptions = L"ClipPlaneOptions";
inline const AString kClipPlaneDefinition = L"PlaneDefinition";
inline const AString kClipDisableWhenDrawingNewPlane = L"DisableWhenDrawingNewPlane";
inline const AString kClipForceOpqaueForUnclipped = L"ForceOpqaueForUnclipped";
inline const AString kClipShowClipped = L"ShowClipped";
inline const AString kClipHandleColor = L"HandleColor";
inline const AString kClipTransparency = L"Transparency";
inline const AString kClipPlaneRadius = L"PlaneRadius";
inline const AString kClipPlaneID = L"PlaneID";
inline const AString kClipPlaneName = L"PlaneName";
inline const AString kClipRootX = L"RootX";
inline const AString kClipRootY = L"RootY";
inline const AString kClipRootZ = L"RootZ";
inline const AString kClipNormalX = L"NormalX";
inline const AString kClipNormalY = L"NormalY";
inline const AString kClipNormalZ = L"NormalZ";
inline const AString kClipEnabled = L"Enabled";
inline const AString kClipShowCap = L"ShowCap";
inline const AString kClipShowHandle = L"ShowHandle";
inline const AString kClipFlipped = L"Flipped";
inline const AString kClipOriginalRootX = L"OriginalRootX";
inline const AString kClipOriginalRootY = L"OriginalRootY";
inline const AString kClipOriginalRootZ = L"OriginalRootZ";
inline const AString kClipOriginalNormalX = L"OriginalNormalX";
inline const AString kClipOriginalNormalY = L"OriginalNormalY";
inline const AString kClipOriginalNormalZ = L"OriginalNormalZ";

// Property servers: property labels
inline const AString kLabelDLLName = L"DLL Name";
inline const AString kLabelDLLLocation = L"DLL Location";
inline const AString kLabelDLLVersion = L"DLL Version";
inline const AString kLabelMaterial = L"Material";
inline const AString kLabelName = L"Name";
inline const AString kLabelColor = L"Color";
inline const AString kLabelModel = L"Model";
inline const AString kLabelDisplayWireframe = L"Display Wireframe";
inline const AString kLabelTransparent = L"Transparent";
inline const AString kLabelSolveInside = L"Solve Inside";
inline const AString kLabelOrientation = L"Orientation";
inline const AString kLabelBasePosition = L"Base Position";
inline const AString kLabelNormalPosition = L"Normal Position";
inline const AString kLabelMoveVector = L"Move Vector";
inline const AString kLabelPitch = L"Pitch";
inline const AString kLabelRadiusChange = L"Radius Change";
inline const AString kLabelRadiusChangePerTurn = L"Radius Change Per Turn";
inline const AString kLabelNumberOfTurns = L"Number of turns";
inline const AString kLabelNumberOfSegmentsPerTurn = L"Number of segments per turn";
inline const AString kLabelRightHand = L"Right hand";
inline const AString kLabelCommand = L"Command";
inline const AString kLabelCoordinateSystem = L"Coordinate System";
inline const AString kLabelCenterPosition = L"Center Position";
inline const AString kLabelStartPosition = L"Start Position";
inline const AString kLabelAngle = L"Angle";
inline const AString kLabelRadius = L"Radius";
inline const AString kLabelDirection = L"Direction";
inline const AString kLabelAxis = L"Axis";
inline const AString kLabelPosition = L"Position";
inline const AString kLabelDraftAngle = L"Draft angle";
inline const AString kLabelDraftType = L"Draft type";
inline const AString kLabelXSize = L"XSize";
inline const AString kLabelYSize = L"YSize";
inline const AString kLabelZSize = L"ZSize";
inline const AString kLabelUpperRadius = L"Upper Radius";
inline const AString kLabelLowerRadius = L"Lower Radius";
inline const AString kLabelHeight = L"Height";
inline const AString kLabelMajorRadius = L"Major Radius";
inline const AString kLabelMinorRadius = L"Minor Radius";
inline const AString kLabelRatio = L"Ratio";
inline const AString kLabelWidth = L"Width";
inline const AString kLabelLength = L"Length";
inline const AString kLabelVector = L"Vector";
inline const AString kLabelTotalNumber = L"Total Number";
inline const AString kLabelAttachToOriginalObject = L"Attach To Original Object";
inline const AString kLabelOffset = L"Offset";
inline const AString kLabelKeepOriginal = L"Keep Original";
inline const AString kLabelNumberOfSegments = L"Number of Segments";
inline const AString kLabelSuppressCommand = L"Suppress Command";
inline const AString kLabelDistance = L"Distance";
inline const AString kLabelNormalProjection = L"Normal Projection";
inline const AString kLabelOrigin = L"Origin";
inline const AString kLabelXAxis = L"X Axis";
inline const AString kLabelYPoint = L"Y Point";
inline const AString kLabelType = L"Type";
inline const AString kLabelReferenceCS = L"Reference CS";
inline const AString kLabelSegmentType = L"Segment Type";
inline const AString kLabelStartPoint = L"Start Point";
inline const AString kLabelCenterPoint = L"Center Point";
inline const AString kLabelRootPoint = L"Root point";
inline const AString kLabelNormal = L"Normal";
inline const AString kLabelListType = L"List Type";
inline const AString kLabelObjects = L"Objects";
inline const AString kLabelLengthOfSweep = L"Length of sweep";
inline const AString kLabelThickness = L"Thickness";
inline const AString kLabelBothSides = L"Both Sides";
inline const AString kLabelPlusXPaddingData = L"+X Padding Data";
inline const AString kLabelMinusXPaddingData = L"-X Padding Data";
inline const AString kLabelPlusRPaddingData = L"+R Padding Data";
inline const AString kLabelMinusRPaddingData = L"-R Padding Data";
inline const AString kLabelPlusYPaddingData = L"+Y Padding Data";
inline const AString kLabelMinusYPaddingData = L"-Y Padding Data";
inline const AString kLabelPlusZPaddingData = L"+Z Padding Data";
inline const AString kLabelMinusZPaddingData = L"-Z Padding Data";
inline const AString kLabelPlusXPaddingType = L"+X Padding Type";
inline const AString kLabelMinusXPaddingType = L"-X Padding Type";
inline const AString kLabelPlusRPaddingType = L"+R Padding Type";
inline const AString kLabelMinusRPaddingType = L"-R Padding Type";
inline const AString kLabelPlusYPaddingType = L"+Y Padding Type";
inline const AString kLabelMinusYPaddingType = L"-Y Padding Type";
inline const AString kLabelPlusZPaddingType = L"+Z Padding Type";
inline const AString kLabelMinusZPaddingType = L"-Z Padding Type";
inline const AString kLabelPlusXPaddingPercentage = L"+X Padding Percentage";
inline const AString kLabelMinusXPaddingPercentage = L"-X Padding Percentage";
inline const AString kLabelPlusYPaddingPercentage = L"+Y Padding Percentage";
inline const AString kLabelMinusYPaddingPercentage = L"-Y Padding Percentage";
inline const AString kLabelPlusZPaddingPercentage = L"+Z Padding Percentage";
inline const AString kLabelMinusZPaddingPercentage = L"-Z Padding Percentage";
inline const AString kLabelXUV = L"X(_u,_v)";
inline const AString kLabelYUV = L"Y(_u,_v)";
inline const AString kLabelZUV = L"Z(_u,_v)";
inline const AString kLabelStartU = L"Start _u";
inline const AString kLabelEndU = L"End _u";
inline const AString kLabelStartV = L"Start _v";
inline const AString kLabelEndV = L"End _v";
inline const AString kLabelXT = L"X(_t)";
inline const AString kLabelYT = L"Y(_t)";
inline const AString kLabelZT = L"Z(_t)";
inline const AString kLabelStartT = L"Start _t";
inline const AString kLabelEndT = L"End _t";
inline const AString kLabelEquationNumberOfPoints = L"Number of Points";
inline const AString kLabelPadPosition = L"Pad position";
inline const AString kLabelH1 = L"H1";
inline const AString kLabelH2 = L"H2";
inline const AString kLabelAlpha = L"Alpha";
inline const AString kLabelBeta = L"Beta";
inline const AString kLabelDiameter = L"Diameter";
inline const AString kLabelNumberOfFacets = L"Number of Facets";
inline const AString kLabelChamferValue = L"Chamfer Value";
inline const AString kLabelSetbackDistance = L"Setback Distance";
inline const AString kLabelSourceFile = L"Source File";
inline const AString kLabelPolylineNumberOfPoints = L"Number of points";
inline const AString kLabelNumberOfCurves = L"Number of curves";
inline const AString kLabelCrossSection = L"Cross Section";
inline const AString kLabelWidthOrDiameter = L"Width/Diameter";
inline const AString kLabelBendType = L"Bend Type";
inline const AString kLabelKeepSide = L"Keep side";
inline const AString kLabelTwistAngle = L"Twist Angle";
inline const AString kLabelMaxTolerance = L"MaxTolerance";
inline const AString kLabelScaleOfX = L"Scale of X";
inline const AString kLabelScaleOfY = L"Scale of Y";
inline const AString kLabelScaleOfZ = L"Scale of Z";

// Property servers: other words
inline const AString kPropExtended = L"Extended";
inline const AString kPropRound = L"Round";
inline const AString kPropNatural = L"Natural";
inline const AString kPropChangeProperty = L"Change Property";
inline const AString kPropFileName = L"FileName";
inline const AString kPropFileExtnFilter = L"FileExtnFilter";
inline const AString kPropValue = L"Value";
inline const AString kPropR = L"R";
inline const AString kPropG = L"G";
inline const AString kPropB = L"B";

// Dialogs
inline const AString kDlgFaceOpen = L"Face[";
inline const AString kDlgClose = L"]";
inline const AString kDlgAuto = L"Auto";
inline const AString kDlgNone = L"None";
inline const AString kDlgUserDefinedPrimitives = L"UserDefinedPrimitives";

// The scale dialog's remembered factor text: the one word the module changes
// (the dialog overwrites it with the last factor entered). "2" at load.
AString& ScaleDialogLastFactorText();
