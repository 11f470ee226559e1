#pragma once
// The kernel interface as the shared records see it. The records that call
// the kernel (ID maps, geometry functions, body topology, polyline segments,
// faceting) compile their kernel calls when the kernel interface headers are
// on the component's include path.
#if __has_include("brixel/INativeKernel.h")
#define SOLIDRA_GEOMKERNEL_HAS_KERNEL 1
#include "brixel/IBody.h"
#include "brixel/ICurve.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "brixel/IVertex.h"
#else
#define SOLIDRA_GEOMKERNEL_HAS_KERNEL 0
class IBody;
class IEditableBody;
class IFace;
class IEdge;
class IVertex;
class IEditableFace;
class IEditableEdge;
class IEditableVertex;
class ICurve;
class INativeKernel;
class INativeKernelFactory;
#endif
