#pragma once
// The geometry messages: their catalog and the number of every message of it
// that the parameter records post, named for what the message says. The
// texts live in the host's catalog; a message carries only its number, its
// context code and its text arguments (listed where they matter).

// The host's catalog of the geometry messages.
inline constexpr int kGeometryMessageCatalog = 7;

// ---- Validation of the parameter records ----
// A value that must be a real number is an expression or a text.
inline constexpr int kMsgValueNotARealNumber = 5;
// A box's base (X or Y size) is zero.
inline constexpr int kMsgBoxBaseSizeZero = 6;
// A stored axis word is not X, Y or Z (block name, the word).
inline constexpr int kMsgUnknownAxisWord = 13;
// A region's padding is negative.
inline constexpr int kMsgRegionPaddingNegative = 19;
// A size is zero (block name, the value's text, what it is).
inline constexpr int kMsgValueIsZero = 27;
// A direction or normal has no length (block name).
inline constexpr int kMsgDirectionHasNoLength = 28;
// The part a record names does not exist ("Error" or the command, the part ID).
inline constexpr int kMsgPartNotFound = 29;
// A torus's major radius does not exceed its minor radius.
inline constexpr int kMsgMajorRadiusNotLarger = 36;
// A duplicate's number of clones is too small or not whole.
inline constexpr int kMsgBadNumberOfClones = 40;
// A plane is not valid: a stored plane word that is not XY, YZ or ZX, or a
// plane ID that names no plane.
inline constexpr int kMsgInvalidPlane = 47;
// A bond wire's alpha or beta angle is zero (block name).
inline constexpr int kMsgBondwireAngleZero = 61;
// A stored draft type word is not known (block name, the word).
inline constexpr int kMsgUnknownDraftType = 63;
// Only the first or last segment of a polyline of several can be deleted.
inline constexpr int kMsgOnlyEndSegmentDeletable = 65;
// A warning: an arc's three points are in a line, so it is drawn straight.
inline constexpr int kMsgArcIsStraight = 66;
// A size that must not be zero is zero (rectangle side, threads, pitch).
inline constexpr int kMsgSizeMustNotBeZero = 79;
// A polyline segment cannot be changed to the kind asked for.
inline constexpr int kMsgSegmentChangeNotSupported = 80;
// A polygon or bond wire has fewer than three sides.
inline constexpr int kMsgTooFewSides = 83;
// A helix's axis direction has no length.
inline constexpr int kMsgHelixAxisHasNoLength = 89;
// A bond wire's number of sides is not a whole number.
inline constexpr int kMsgNumberOfSidesNotWhole = 90;
// The blank part is one of the tool parts (block name).
inline constexpr int kMsgBlankIsATool = 93;
// A coordinate system's axes are parallel (block name, "X and Y").
inline constexpr int kMsgAxesParallel = 96;
// A polygon's start point is off the plane of its centre (the plane's name).
inline constexpr int kMsgStartPointOffPlane = 99;
// A scale factor is zero (block name, its text, which factor, the tolerance).
inline constexpr int kMsgScaleFactorZero = 147;
// A text of a user-defined primitive or of its plug-in library (the text).
inline constexpr int kMsgUserDefinedPrimitiveText = 157;
// One item of an expression that the kernel cannot take (the item's error).
inline constexpr int kMsgExpressionItemNotMapped = 187;
// An expression the kernel cannot take (the number of errors, the value).
inline constexpr int kMsgExpressionNotMapped = 188;
// A sweep's number of segments is negative.
inline constexpr int kMsgNegativeSegmentCount = 210;
// A region's padding type is not one of the three.
inline constexpr int kMsgBadPaddingType = 245;
// A number of sides or segments is neither 0 nor large enough (block name,
// its text, the largest number refused).
inline constexpr int kMsgBadNumberOfSegments = 254;
// A low bond wire does not fit its distance.
inline constexpr int kMsgBondwireDoesNotFit = 267;
// A part to stitch is not a sheet.
inline constexpr int kMsgStitchPartNotSheet = 272;
// A projection's distance is zero.
inline constexpr int kMsgProjectionDistanceZero = 282;
// A projection's direction has no length.
inline constexpr int kMsgProjectionDirectionZero = 283;
// A boolean has no blank part.
inline constexpr int kMsgNoBlankPart = 286;
// A boolean has no tool part.
inline constexpr int kMsgNoToolParts = 287;
// A cross-section's number of segments is 1, 2 or negative.
inline constexpr int kMsgBadCrossSectionSegments = 291;
// A cross-section's width or height is negative.
inline constexpr int kMsgNegativeCrossSectionSize = 293;
// An axis or plane number is not 0, 1 or 2.
inline constexpr int kMsgAxisOrPlaneOutOfRange = 9999;

// ---- The geometry core: model validation ----
// The model has no parts.
inline constexpr int kMsgModelHasNoParts = 7;
// Two parts overlap (their names).
inline constexpr int kMsgPartsOverlap = 8;
// The message of a body whose kernel error kind is k is kMsgBodyErrorKindBase + k.
inline constexpr int kMsgBodyErrorKindBase = 70;
// A part's name is not valid ("part", the reason).
inline constexpr int kMsgInvalidName = 103;
// A part's ID or its body's ID is not valid, or an object ID is out of the
// model's range (the ID, the part's ID, its name).
inline constexpr int kMsgInvalidPartOrBodyId = 107;
// A body's ID differs from its part's ID.
inline constexpr int kMsgBodyIdDiffersFromPart = 108;
// A body ID is used twice (the ID, the part's name).
inline constexpr int kMsgBodyIdUsedTwice = 109;
// A face ID is not valid; kMsgInvalidFaceId + 2 and + 4 are the same for edges and vertices.
inline constexpr int kMsgInvalidFaceId = 110;
// A face ID is used twice; kMsgFaceIdUsedTwice + 2 and + 4 are the same for edges and vertices.
inline constexpr int kMsgFaceIdUsedTwice = 111;
// A coordinate system's ID is not valid (the ID, its name).
inline constexpr int kMsgInvalidCoordinateSystemId = 120;
// A coordinate system's ID is used twice (the ID, its name).
inline constexpr int kMsgCoordinateSystemIdUsedTwice = 121;
// A model part has no body (its name).
inline constexpr int kMsgPartHasNoBody = 123;
// The model's size is outside the kernel's range (smallest, largest, minimum, maximum).
inline constexpr int kMsgModelSizeOutOfRange = 125;
// A part has no coordinate system (its name).
inline constexpr int kMsgPartHasNoCoordinateSystem = 137;
// The user stopped the work (what was stopped).
inline constexpr int kMsgAborted = 148;
// A part carries the reserved name (its name; the text goes into kMsgInvalidName).
inline constexpr int kMsgReservedName = 156;
// The owner of two parts' overlap (the two names, the owner's name).
inline constexpr int kMsgOverlapOwner = 184;
// A two-dimensional model holds a solid (the part's name).
inline constexpr int kMsgSolidIn2DModel = 227;
// A face of a two-dimensional model is off its drawing plane (the part's name, the plane).
inline constexpr int kMsgFaceOffDrawingPlane = 228;
// A model of the XZ drawing plane reaches into negative X.
inline constexpr int kMsgModelInNegativeX = 229;
// A part's body fails the kernel's check (its name).
inline constexpr int kMsgBodyCheckFailed = 261;
// Body checks failed.
inline constexpr int kMsgBodyChecksFailed = 262;
// An operation uses a curve or surface parameter outside its equation
// (prefix, the command, the variable).
inline constexpr int kMsgIntrinsicVariableUsed = 268;

// ---- The geometry core: building and editing ----
// A pasted region was left out: the model has a region already.
inline constexpr int kMsgPastedRegionLeftOut = 21;
// The history of a part cannot be made from its body: not a sheet of one face.
inline constexpr int kMsgNotASheetOfOneFace = 41;
// A coordinate system to delete does not exist.
inline constexpr int kMsgNoSuchCoordinateSystem = 43;
// A point to delete does not exist.
inline constexpr int kMsgNoSuchPoint = 45;
// A point to delete is used by other objects (its name).
inline constexpr int kMsgPointInUse = 46;
// A plane to delete is used by other objects (its name).
inline constexpr int kMsgPlaneInUse = 48;
// A part to delete does not exist.
inline constexpr int kMsgNoSuchPart = 49;
// The objects that go with a deletion (their names).
inline constexpr int kMsgDependentObjects = 50;
// The global coordinate system cannot be deleted.
inline constexpr int kMsgGlobalCoordinateSystemKept = 51;
// A face coordinate system's face is not planar or its origin is not on it.
inline constexpr int kMsgFaceCoordinateSystemFace = 64;
// A wire fails the kernel's wire check (the part's name).
inline constexpr int kMsgWireCheckFailed = 72;
// A file to import does not exist (its name).
inline constexpr int kMsgImportFileMissing = 74;
// A file to import is of no known type (the command, the extension).
inline constexpr int kMsgImportFileTypeUnknown = 75;
// A file to import cannot be read (the command, its name).
inline constexpr int kMsgImportFileUnreadable = 76;
// A warning: an imported body was scaled into the model's unit (what was scaled).
inline constexpr int kMsgImportedBodyScaled = 77;
// A face of the operation is no longer on the body.
inline constexpr int kMsgFaceNotOnBody = 91;
// A plane of a coordinate system cannot be deleted (its name).
inline constexpr int kMsgPlaneOfCoordinateSystem = 97;
// A helix's profile gives no point to sweep from.
inline constexpr int kMsgHelixProfileWithoutPoint = 98;
// A split-from operation has no split operation.
inline constexpr int kMsgSplitWithoutSplitTo = 106;
// A face to make a body from is not on the body (the face ID).
inline constexpr int kMsgBodyFromFaceMissing = 122;
// The kernel gives no polyline for a wire.
inline constexpr int kMsgNoPolylineFromWire = 127;
// The part is not a wire.
inline constexpr int kMsgNotAWire = 128;
// Parts lost the coordinate system they referred to (their names).
inline constexpr int kMsgCoordinateSystemReferenceLost = 136;
// A warning: a part changes in a variation (its name).
inline constexpr int kMsgPartChangesInVariation = 140;
// A model's IDs could not be kept: the model is corrupted (the command, the part).
inline constexpr int kMsgModelCorrupted = 143;
// An operand part's name is used by another operand part (its name).
inline constexpr int kMsgOperandNameClash = 144;
// A part's only operation cannot be deleted.
inline constexpr int kMsgOnlyOperationKept = 145;
// The kernel refused a scale.
inline constexpr int kMsgScaleRefused = 151;
// A part failed to regenerate (its name).
inline constexpr int kMsgPartRegenerationFailed = 161;
// A plane failed to evaluate (its name).
inline constexpr int kMsgPlaneEvaluationFailed = 162;
// A new operation gave no body (the command).
inline constexpr int kMsgOperationGaveNoBody = 165;
// A coordinate system failed to evaluate (its name).
inline constexpr int kMsgCoordinateSystemEvaluationFailed = 167;
// A warning: a body's name was corrected (the name, the corrected name).
inline constexpr int kMsgBodyNameCorrected = 170;
// A part's body cannot be edited: it has no native-body operation (its name).
inline constexpr int kMsgNoNativeBodyOperation = 176;
// A warning: a part read was renamed (the name, why, the new name).
inline constexpr int kMsgPartRenamed = 183;
// A history was purged (the names).
inline constexpr int kMsgHistoryPurged = 193;
// A warning: a split edit gave no body (the part's name).
inline constexpr int kMsgSplitEditGaveNoBody = 194;
// A warning: an imported coordinate system was renamed (its name, why, the new name).
inline constexpr int kMsgImportedCSRenamed = 195;
// An edge to make a body from is not on the body (the edge ID).
inline constexpr int kMsgBodyFromEdgeMissing = 201;
// Parts that a split left without a body were deleted.
inline constexpr int kMsgSplitPartsDeleted = 203;
// Faces could not be aligned.
inline constexpr int kMsgAlignFacesFailed = 204;
// A warning: an imported point was renamed (its name, the new name).
inline constexpr int kMsgImportedPointRenamed = 209;
// A paste over the model found the model not empty.
inline constexpr int kMsgModelNotEmptyForPaste = 224;
// The parts are not sheets (their names): a command for sheets leaves them out.
inline constexpr int kMsgPartsNotSheets = 220;
// No sheet is selected: a command for sheets has nothing to work on.
inline constexpr int kMsgNoSheetSelected = 221;
// A circle's or ellipse's plane is not along an axis of the coordinate system.
inline constexpr int kMsgConicNotAligned = 230;
// A helix's number of segments is 1, 2 or negative.
inline constexpr int kMsgHelixBadSegmentCount = 231;
// A helix's wire profile cannot have segments.
inline constexpr int kMsgHelixWireProfileWithSegments = 232;
// A body's lumps no longer match its separate operations (lumps, expected).
inline constexpr int kMsgLumpCountChanged = 233;
// A part's history was purged for an edit (its name).
inline constexpr int kMsgHistoryPurgedForEdit = 234;
// A sheet tool left a solid blank unchanged (the blank's name).
inline constexpr int kMsgSheetToolIgnored = 239;
// An object a stored design refers to was not found (its kind, its ID).
inline constexpr int kMsgStoredObjectNotFound = 240;
// The installation folder of a CAD reader is missing.
inline constexpr int kMsgCadReaderFolderMissing = 242;
// An edge to fillet is not on the body (the part's name).
inline constexpr int kMsgFilletEdgeMissing = 243;
// An edge to chamfer is not on the body (the part's name).
inline constexpr int kMsgChamferEdgeMissing = 244;
// A region of the XZ drawing plane was cut at X = 0.
inline constexpr int kMsgRegionCutAtZeroX = 246;
// An edge of the operation is no longer on the body (the part, the command).
inline constexpr int kMsgEdgeNotOnBody = 255;
// The schema folder of a CAD reader is missing (the folder).
inline constexpr int kMsgCadSchemaFolderMissing = 265;
// The folder of native geometry files cannot be made (the folder).
inline constexpr int kMsgNativeFilesFolderMissing = 266;
// A wire could not be covered; the part keeps it (the part's name).
inline constexpr int kMsgWireNotCovered = 277;
// A wrap needs a sheet and a solid or sheet target.
inline constexpr int kMsgWrapBodyKinds = 278;
// A vertex to fillet is not on the body (the part's name).
inline constexpr int kMsgFilletVertexMissing = 280;
// A vertex to chamfer is not on the body (the part's name).
inline constexpr int kMsgChamferVertexMissing = 281;
// A polyline off one plane cannot be swept with curved bends this way.
inline constexpr int kMsgNonPlanarCurvedSweep = 292;
// The model's IDs are used up to the end of their range: a command that
// would make new objects is refused (the number of IDs left).
inline constexpr int kMsgModelIDsUsedUp = 300;
// A script argument does not fit the command's record (what is wrong with it).
inline constexpr int kMsgBadScriptArgument = 301;
// The kernel refused to remove faces or an edge of a part's body (the
// part's name, the kernel's reason).
inline constexpr int kMsgRemovalRefused = 302;
// A split is refused: the side the part keeps holds nothing of it (the
// part's name).
inline constexpr int kMsgSplitKeepsNothing = 303;
// A part's body is of one piece: there is nothing to separate (its name).
inline constexpr int kMsgNothingToSeparate = 304;
// A layout file is to be written but the design has no writer of them (the file).
inline constexpr int kMsgNoLayoutWriter = 370;
// The design's writer of layout files answered that it wrote nothing (the file).
inline constexpr int kMsgLayoutNotWritten = 371;
