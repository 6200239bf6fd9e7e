<?xml version="1.0" encoding="UTF-8"?>
<!-- Runs the business rules of an e-invoice syntax (a Schematron compiled to XSLT, named by the
     static parameter "rules") over every XML file of a folder in one run, and writes one line
     per file: its name, the number of fatal failed assertions and the rules that failed.

     java -jar Saxon-HE.jar -it:main -xsl:validatefolder.xsl rules=RULES.xslt folder=DIR -->
<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:svrl="http://purl.oclc.org/dsdl/svrl" exclude-result-prefixes="svrl">
  <xsl:param name="rules" static="yes" required="yes"/>
  <xsl:param name="folder" required="yes"/>
  <xsl:import _href="{$rules}"/>
  <xsl:output method="text"/>

  <xsl:template name="main">
    <xsl:for-each select="uri-collection(concat('file://', $folder, '?select=*.xml'))">
      <xsl:sort select="."/>
      <xsl:variable name="report">
        <xsl:apply-templates select="doc(.)"/>
      </xsl:variable>
      <xsl:variable name="fatal" select="$report//svrl:failed-assert[@flag = 'fatal']"/>
      <xsl:value-of select="tokenize(., '/')[last()], count($fatal),
                            string-join(distinct-values($fatal/@id), ',')" separator="&#9;"/>
      <xsl:text>&#10;</xsl:text>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
