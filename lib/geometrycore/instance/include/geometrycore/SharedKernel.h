#pragma once
// A kernel object shared by everyone who may still call it: the model
// instance that made it and the undo records of its transactions. The last
// holder gives the kernel back to its library.
#include <memory>

class INativeKernel;

using NativeKernelPtr = std::shared_ptr<INativeKernel>;

// Takes over a kernel object made by the kernel factory (null stays null).
NativeKernelPtr MakeSharedKernel(INativeKernel* kernel);
