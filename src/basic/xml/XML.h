#pragma once
// The XML layer in one include: streams, writer, reader, exceptions.

#include "basic/xml/Exceptions.h"
#include "basic/xml/Input.h"
#include "basic/xml/Output.h"
#include "basic/xml/Streams.h"
